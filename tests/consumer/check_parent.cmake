# SPDX-License-Identifier: MIT
# A parent project that adds this one with add_subdirectory configures, builds against
# VornService::VornService, and installs nothing of ours: only its own program.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=... -P check_parent.cmake
cmake_policy(VERSION 3.22)
file(REMOVE_RECURSE ${WORK_DIR})
function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()
step(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/parent -B ${WORK_DIR}/build -G Ninja
     -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release -DVORN_SOURCE_DIR=${SOURCE_DIR})
step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
step(${CMAKE_COMMAND} --install ${WORK_DIR}/build --prefix ${WORK_DIR}/prefix)
file(GLOB_RECURSE installed RELATIVE ${WORK_DIR}/prefix ${WORK_DIR}/prefix/*)
if(NOT installed STREQUAL "bin/parent_player.exe")
  message(FATAL_ERROR "the parent project installed more than its own program: ${installed}")
endif()
if(NOT EXISTS ${WORK_DIR}/build/bin/VornService.dll AND NOT EXISTS ${WORK_DIR}/build/vornservice/bin/VornService.dll)
  file(GLOB_RECURSE dlls ${WORK_DIR}/build/*VornService.dll)
  if(NOT dlls)
    message(FATAL_ERROR "the parent's build made no VornService.dll")
  endif()
endif()
message(STATUS "the parent built against VornService::VornService and installed only ${installed}")
