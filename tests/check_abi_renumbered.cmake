# SPDX-License-Identifier: MIT
# The ABI check refuses a scratch copy of dll/VornService.def with one ordinal renumbered:
# the guard catches what a careless edit of the .def would do.
#   cmake -DOBJDUMP=... -DDLL=... -DDEF=... -DABI_DIR=... -DCURRENT=... -DWORK=dir -P check_abi_renumbered.cmake
cmake_policy(VERSION 3.21)
file(READ ${DEF} def)
string(REGEX REPLACE "VornService_HasOffer @13" "VornService_HasOffer @99" renumbered "${def}")
if(renumbered STREQUAL def)
  message(FATAL_ERROR "the scratch copy renumbered nothing")
endif()
file(WRITE ${WORK}/VornService.def "${renumbered}")
execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DDLL=${DLL} -DDEF=${WORK}/VornService.def
                        -DABI_DIR=${ABI_DIR} -DCURRENT=${CURRENT} -P ${CMAKE_CURRENT_LIST_DIR}/check_abi.cmake
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
if(rc EQUAL 0 OR NOT errors MATCHES "VornService_HasOffer is not at its ordinal 13")
  message(FATAL_ERROR "a renumbered ordinal passed the ABI check:\n${errors}")
endif()
message(STATUS "a renumbered ordinal is refused")
