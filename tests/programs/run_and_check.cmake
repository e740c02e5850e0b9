# SPDX-License-Identifier: MIT
# Runs a program and checks its exit code and output.
#   cmake -DPROGRAM=... [-DEMULATOR=a|b] [-DARGS=a|b] [-DEXIT_CODE=0]
#         [-DSTDOUT=regex|regex] [-DSTDERR=regex|regex] -P run_and_check.cmake
# Lists are separated by | (a ; would split the test's command line). Every regex must
# match somewhere in its stream.
cmake_policy(VERSION 3.21)
foreach(list_var EMULATOR ARGS STDOUT STDERR)
  string(REPLACE "|" ";" ${list_var} "${${list_var}}")
endforeach()
if(NOT DEFINED EXIT_CODE)
  set(EXIT_CODE 0)
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
message("--- stdout\n${out}--- stderr\n${err}---")
set(failures "")
if(NOT code STREQUAL "${EXIT_CODE}")
  string(APPEND failures "exit code ${code}, expected ${EXIT_CODE}\n")
endif()
foreach(pattern IN LISTS STDOUT)
  if(NOT out MATCHES "${pattern}")
    string(APPEND failures "stdout does not match: ${pattern}\n")
  endif()
endforeach()
foreach(pattern IN LISTS STDERR)
  if(NOT err MATCHES "${pattern}")
    string(APPEND failures "stderr does not match: ${pattern}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
