# SPDX-License-Identifier: MIT
# Holds the DLL's export table to dll/VornService.def, names and ordinals, so that any change
# of what it exports (the flat exports, the C interface, the class's members) or of an
# ordinal is seen and reviewed. mingw's ld would also export, under the next ordinal, a
# dllexport'd symbol that the .def does not list: this is the guard against that.
#   cmake -DOBJDUMP=... -DDLL=... -DEXPECTED=VornService.def -P check_exports.cmake
cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/read_pe.cmake)
vorn_read_pe(-p)
vorn_export_table(actual)

vorn_def_table(${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  set(added ${actual})
  list(REMOVE_ITEM added ${expected})
  set(removed ${expected})
  list(REMOVE_ITEM removed ${actual})
  message(FATAL_ERROR "The export table differs from ${EXPECTED} (NAME@ORDINAL).\n"
                      "  exported but not listed: ${added}\n"
                      "  listed but not exported: ${removed}\n"
                      "Review the change; a new export takes the next ordinal, and none moves.")
endif()
list(LENGTH actual count)
message(STATUS "${count} exports, as listed, at their ordinals")
