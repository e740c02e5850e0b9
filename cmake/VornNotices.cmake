# SPDX-License-Identifier: MIT
# THIRD-PARTY-NOTICES.txt in the build folder: for each shipped binary, the notices of the
# code of others that it holds, then each notice once with its full text, from notices/.
# The test dist.notices derives what each binary holds from its link map and the DWARF
# line table of its symbols, and fails when a line below names a notice too few or too
# many.

# Each notice: its name | its text in notices/.
set(VORN_NOTICES
  "mingw-w64 runtime|mingw-w64-runtime.txt"
  "gdtoa (Lucent)|gdtoa-lucent.txt"
  "gdtoa (David M. Gay)|gdtoa-david-gay.txt"
  "winpthreads|winpthreads.txt"
  "GCC runtime libraries|gcc-runtime.txt"
  "libstdc++ STL (Hewlett-Packard)|stl-hewlett-packard.txt"
  "libstdc++ STL (Silicon Graphics)|stl-silicon-graphics.txt"
  "nlohmann/json|nlohmann-json.txt")

# Each shipped binary: its file name | what it is | the notices of what it holds, by comma.
set(stl "libstdc++ STL (Hewlett-Packard),libstdc++ STL (Silicon Graphics)")
set(VORN_NOTICE_BINARIES
  "VornService.dll|the library|mingw-w64 runtime,GCC runtime libraries,${stl}"
  "vorn-notify.exe|the notifier|mingw-w64 runtime,gdtoa (Lucent),winpthreads,GCC runtime libraries,${stl}"
  "vorn-reference-host.exe|the reference host|mingw-w64 runtime,gdtoa (Lucent),winpthreads,GCC runtime libraries,${stl}"
  "Vorn.dll|the store simulator, for tests only|mingw-w64 runtime,gdtoa (Lucent),gdtoa (David M. Gay),winpthreads,GCC runtime libraries,${stl},nlohmann/json")

function(vorn_write_notices output)
  set(text "Third-party notices for the VornService ${PROJECT_VERSION} binaries\n\n")
  string(APPEND text "VornService itself is under the MIT License (LICENSE). Each binary also holds code\n"
                     "of others, under the notices it names here, whose full texts follow, each once.\n\n")
  foreach(binary IN LISTS VORN_NOTICE_BINARIES)
    string(REPLACE "|" ";" fields "${binary}")
    list(GET fields 0 name)
    list(GET fields 1 what)
    list(GET fields 2 notices)
    string(REPLACE "," "; " notices "${notices}")
    string(APPEND text "${name} (${what}): ${notices}\n")
  endforeach()
  foreach(notice IN LISTS VORN_NOTICES)
    string(REPLACE "|" ";" fields "${notice}")
    list(GET fields 0 name)
    list(GET fields 1 file)
    file(READ ${PROJECT_SOURCE_DIR}/notices/${file} body)
    string(APPEND text "\n==== ${name} ====\n\n${body}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/notices/${file})
  endforeach()
  # Written only when it changes, so that what depends on it is not made again.
  if(EXISTS ${output})
    file(READ ${output} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${output} "${text}")
  endif()
endfunction()

vorn_write_notices(${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
