# SPDX-License-Identifier: MIT
# THIRD-PARTY-NOTICES.txt in the build folder: every library whose code ends up in a shipped
# binary (VornService.dll, vorn-notify.exe, the simulator's Vorn.dll), what it is, which
# binaries hold it, and its licence text, taken from the build machine's package
# documentation (Debian's /usr/share/doc, or MSYS2's /mingw32/share/licenses). The test
# dist.notices holds the list to what the linker actually put into each binary.
#
# Each component: NAME | what it is | the binaries that hold it | its licence files, the
# first of each ;-alternative that exists.
set(VORN_NOTICE_COMPONENTS
  "mingw-w64 runtime|the C runtime start-up, its support library and the import libraries of the system DLLs (libmingw32, libmingwex, libmoldname, libmsvcrt, crt2.o, dllcrt2.o and the system import libraries), from mingw-w64|VornService.dll, vorn-notify.exe, Vorn.dll (simulator)|/usr/share/doc/mingw-w64-i686-dev/copyright,/mingw32/share/licenses/crt-git/COPYING.MinGW-w64-runtime.txt"
  "winpthreads|the POSIX threads library of mingw-w64 (libpthread, libwinpthread), which GCC's thread support uses|vorn-notify.exe, Vorn.dll (simulator)|/usr/share/doc/mingw-w64-i686-dev/copyright,/mingw32/share/licenses/winpthreads-git/COPYING"
  "GCC runtime libraries|libgcc, libgcc_eh, libstdc++ and GCC's start files (crtbegin.o, crtend.o), under the GCC Runtime Library Exception|VornService.dll (libgcc only), vorn-notify.exe, Vorn.dll (simulator)|/usr/share/doc/gcc-mingw-w64-base/copyright,/mingw32/share/licenses/gcc-libs/RUNTIME.LIBRARY.EXCEPTION"
  "nlohmann/json|a JSON library, header-only, compiled into the simulator's scenario and catalog reader|Vorn.dll (simulator)|/usr/share/doc/nlohmann-json3-dev/copyright,/mingw32/share/licenses/nlohmann-json/LICENSE.MIT")

function(vorn_write_notices output)
  set(text "Third-party notices for the VornService ${PROJECT_VERSION} binaries\n\n")
  string(APPEND text "VornService itself is under the MIT License (LICENSE). The shipped binaries also\n"
                     "hold code of the libraries below, each under its own licence, whose text follows.\n\n")
  set(bodies "")
  foreach(component IN LISTS VORN_NOTICE_COMPONENTS)
    string(REPLACE "|" ";" fields "${component}")
    list(GET fields 0 name)
    list(GET fields 1 what)
    list(GET fields 2 binaries)
    list(GET fields 3 sources)
    string(REPLACE "," ";" sources "${sources}")
    set(found "")
    foreach(source IN LISTS sources)
      if(NOT found AND EXISTS ${source})
        set(found ${source})
      endif()
    endforeach()
    string(APPEND text "- ${name}: ${what}. In: ${binaries}.\n")
    if(found)
      file(READ ${found} licence)
      string(APPEND bodies "\n==== ${name} (from ${found}) ====\n\n${licence}\n")
    else()
      message(WARNING "The licence text of ${name} is not on this machine (looked for: ${sources}); "
                      "THIRD-PARTY-NOTICES.txt lacks it and the test dist.notices fails.")
      string(APPEND bodies "\n==== ${name} ====\n\nLICENCE TEXT NOT FOUND ON THE BUILD MACHINE\n")
    endif()
  endforeach()
  file(WRITE ${output} "${text}${bodies}")
endfunction()

vorn_write_notices(${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
