# Holds THIRD-PARTY-NOTICES.txt to the libraries that the linker put into each shipped binary,
# as its map lists them: every library of the toolchain whose code a binary holds must be a
# component of the notices, with its licence text; one that no component names fails.
#   cmake -DNOTICES=... -DMAPS="a.map|b.map" -P check_notices.cmake
cmake_policy(VERSION 3.21)
string(REPLACE "|" ";" maps "${MAPS}")
file(READ ${NOTICES} notices)
if(notices MATCHES "LICENCE TEXT NOT FOUND")
  message(FATAL_ERROR "${NOTICES} lacks a licence text: see the configure warning")
endif()
# Each library of the toolchain, by its file name, and the component of the notices that
# covers it. Import libraries of system DLLs (libkernel32.a ...) are mingw-w64's.
set(components
  "^lib(mingw32|mingwex|moldname|msvcrt)\\.a$ => mingw-w64 runtime"
  "^(crt2|dllcrt2)\\.o$ => mingw-w64 runtime"
  "^lib[a-z0-9_]+32\\.a$ => mingw-w64 runtime"
  "^lib(uuid|winspool)\\.a$ => mingw-w64 runtime"
  "^lib(pthread|winpthread)\\.a$ => winpthreads"
  "^lib(gcc|gcc_eh|stdc\\+\\+|supc\\+\\+|ssp)\\.a$ => GCC runtime libraries"
  "^crt(begin|end)\\.o$ => GCC runtime libraries")
foreach(map IN LISTS maps)
  # Members taken from archives ("lib.a(member.o)" opens an entry of the map's first
  # section), and object files loaded whole; an archive that was only searched holds nothing.
  file(STRINGS ${map} lines REGEX "^(/[^ ()]+\\.a\\(|LOAD /[^ ()]+\\.o$)")
  set(files "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^(LOAD )?(/[^ ()]+\\.(a|o)).*" "\\2" path "${line}")
    get_filename_component(name "${path}" NAME)
    list(APPEND files ${name})
  endforeach()
  list(REMOVE_DUPLICATES files)
  get_filename_component(binary "${map}" NAME_WE)
  foreach(file IN LISTS files)
    set(covered "")
    foreach(component IN LISTS components)
      string(REPLACE " => " ";" fields "${component}")
      list(GET fields 0 pattern)
      list(GET fields 1 name)
      if(file MATCHES "${pattern}")
        set(covered "${name}")
      endif()
    endforeach()
    if(NOT covered)
      message(FATAL_ERROR "${binary} holds code of ${file}, which no component of the notices covers")
    endif()
    if(NOT notices MATCHES "- ${covered}: ")
      message(FATAL_ERROR "${binary} holds code of ${file} (${covered}), which ${NOTICES} does not list")
    endif()
    message(STATUS "${binary}: ${file} (${covered})")
  endforeach()
endforeach()
# Header-only code leaves no trace in a map: the simulator compiles nlohmann/json in.
if(NOT notices MATCHES "- nlohmann/json: ")
  message(FATAL_ERROR "${NOTICES} does not list nlohmann/json, which the simulator compiles in")
endif()
