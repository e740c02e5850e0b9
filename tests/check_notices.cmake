# SPDX-License-Identifier: MIT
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
# The toolchain's files whose code the binary of `map` holds, by file name, into `files`.
# GNU ld's map: members taken from archives ("lib.a(member.o)" opens an entry of the map's
# first section), and object files loaded whole; an archive that was only searched holds
# nothing. lld's map in the MSVC format (the clang build's): each symbol's "Lib:Object",
# where Lib is an archive's name without ".a", and an object loaded whole stands alone (the
# project's own objects end in ".obj").
function(toolchain_files map)
  file(STRINGS ${map} lines REGEX "^(/[^ ()]+\\.a\\(|LOAD /[^ ()]+\\.o$| [0-9a-f]+:[0-9a-f]+ )")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ [0-9a-f]+:[0-9a-f]+ .* [^ :]+:[^ ]+\\.obj$")
      # a member of one of the project's own archives
    elseif(line MATCHES "^ [0-9a-f]+:[0-9a-f]+ .* ([^ :]+):[^ ]+$")
      list(APPEND names ${CMAKE_MATCH_1}.a)
    elseif(line MATCHES "^ [0-9a-f]+:[0-9a-f]+ .* ([^ :]+\\.o)$")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(LOAD )?(/[^ ()]+\\.(a|o))")
      get_filename_component(name "${CMAKE_MATCH_2}" NAME)
      list(APPEND names ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  if(NOT names)
    message(FATAL_ERROR "${map} names no file of the toolchain: a map of another format?")
  endif()
  set(files ${names} PARENT_SCOPE)
endfunction()

foreach(map IN LISTS maps)
  toolchain_files(${map})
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
