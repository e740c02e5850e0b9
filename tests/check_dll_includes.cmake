# SPDX-License-Identifier: MIT
# The DLL's code includes only what is safe in a DLL: nothing of common/, the programs'
# helpers (they start processes and write consoles, with the full C++ runtime).
#   cmake -DSOURCE_DIR=... -P check_dll_includes.cmake
cmake_policy(VERSION 3.21)
file(GLOB helpers RELATIVE ${SOURCE_DIR}/common ${SOURCE_DIR}/common/*.h)
file(GLOB_RECURSE sources ${SOURCE_DIR}/service/*.cpp ${SOURCE_DIR}/service/*.h
     ${SOURCE_DIR}/hostlink/*.cpp ${SOURCE_DIR}/hostlink/*.h ${SOURCE_DIR}/dll/*.cpp
     ${SOURCE_DIR}/dll/*.c ${SOURCE_DIR}/dll/*.h)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    if(header IN_LIST helpers)
      file(RELATIVE_PATH where ${SOURCE_DIR} ${source})
      list(APPEND found "${where} includes ${header}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "DLL code includes the programs' helpers of common/:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of the DLL include nothing of common/")
