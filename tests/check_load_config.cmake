# SPDX-License-Identifier: MIT
# The DLL's load configuration directory names its stack cookie: SecurityCookie is the
# address of the DLL's own guard, ___stack_chk_guard, as the link map gives it.
#   cmake -DREADOBJ=... -DDLL=... -DMAP=... -P check_load_config.cmake
cmake_policy(VERSION 3.21)
execute_process(COMMAND ${READOBJ} --coff-load-config ${DLL} OUTPUT_VARIABLE config RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT config MATCHES "SecurityCookie: 0x([0-9A-Fa-f]+)")
  message(FATAL_ERROR "${DLL} has no load configuration directory with a SecurityCookie")
endif()
string(TOLOWER "${CMAKE_MATCH_1}" cookie)
file(STRINGS ${MAP} guard REGEX " ___stack_chk_guard +[0-9a-fA-F]+ ")
if(NOT guard MATCHES " ___stack_chk_guard +0*([0-9a-fA-F]+) ")
  message(FATAL_ERROR "${MAP} does not place ___stack_chk_guard")
endif()
string(TOLOWER "${CMAKE_MATCH_1}" address)
if(NOT cookie STREQUAL address)
  message(FATAL_ERROR "SecurityCookie is 0x${cookie}, the guard is at 0x${address}")
endif()
message(STATUS "SecurityCookie 0x${cookie} is the DLL's stack guard")
