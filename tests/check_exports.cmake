# Compares the DLL's export table with the reviewed list in exports.txt, so that any change
# of the exported names (the flat exports or the class's members) is seen and reviewed.
#   cmake -DOBJDUMP=... -DDLL=... -DEXPECTED=exports.txt -P check_exports.cmake
cmake_policy(VERSION 3.21)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()
# Only the names are kept: brackets would confuse CMake's lists.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\] [^\n]+\n)*)" table "${dump}")
string(REGEX REPLACE "[ \t]+\\[[ 0-9]+\\] ([^\n]+)\n" "\\1;" actual "${CMAKE_MATCH_1}")
list(FILTER actual EXCLUDE REGEX "^$")
list(SORT actual)

file(STRINGS ${EXPECTED} expected)
list(FILTER expected EXCLUDE REGEX "^#")
list(SORT expected)
if(NOT actual STREQUAL expected)
  set(added ${actual})
  list(REMOVE_ITEM added ${expected})
  set(removed ${expected})
  list(REMOVE_ITEM removed ${actual})
  message(FATAL_ERROR "The export table differs from ${EXPECTED}.\n"
                      "  exported but not listed: ${added}\n"
                      "  listed but not exported: ${removed}\n"
                      "Review the change, then update the list.")
endif()
list(LENGTH actual count)
message(STATUS "${count} exports, as listed")
