# SPDX-License-Identifier: MIT
# Holds what names Vorn.dll's entry points to their one list, VORN_ENTRY_POINTS in
# include/Vorn.h: the header declares each entry point of the list and no other; the
# simulator Vorn.dll exports every one; the store variants that the tests load beside a
# player export none outside the list, and INCOMPLETE lacks a needed one, as it is meant to.
#   cmake -DOBJDUMP=... -DSIMULATOR=Vorn.dll -DINCOMPLETE=... -DFAILING=... -P check_entry_points.cmake
cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/VornEntryPoints.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/read_pe.cmake)
vorn_entry_points(listed needed)

file(READ ${CMAKE_CURRENT_LIST_DIR}/../include/Vorn.h header)
string(REGEX MATCHALL "VORN_API [^;(]* __cdecl Vorn_[A-Za-z]+\\(" declarations "${header}")
set(declared "")
foreach(declaration IN LISTS declarations)
  string(REGEX MATCH "(Vorn_[A-Za-z]+)\\($" _ "${declaration}")
  list(APPEND declared ${CMAKE_MATCH_1})
endforeach()
if(NOT declared STREQUAL listed)
  message(FATAL_ERROR "Vorn.h declares ${declared}; its VORN_ENTRY_POINTS lists ${listed}: "
                      "they must name the same entry points in the same order")
endif()

# The names that ${DLL} exports, without their ordinals.
function(exported_names dll out)
  set(DLL ${dll})
  vorn_read_pe(-p)
  vorn_export_table(table)
  list(TRANSFORM table REPLACE "@[0-9]+$" "")
  set(${out} ${table} PARENT_SCOPE)
endfunction()

# Stops with `what` (NAME in it standing for the name) unless each of `names` is in `within`.
function(require_within names within what)
  foreach(name IN LISTS names)
    if(NOT name IN_LIST within)
      string(REPLACE "NAME" "${name}" said "${what}")
      message(FATAL_ERROR "${said}")
    endif()
  endforeach()
endfunction()

exported_names(${SIMULATOR} simulator)
require_within("${listed}" "${simulator}" "the simulator ${SIMULATOR} does not export NAME")
# The incomplete store last: its exports are what it lacks from.
foreach(variant ${FAILING} ${INCOMPLETE})
  exported_names(${variant} exports)
  require_within("${exports}" "${listed}" "${variant} exports NAME, which Vorn.h does not list")
endforeach()
set(lacking ${needed})
list(REMOVE_ITEM lacking ${exports})
if(NOT lacking)
  message(FATAL_ERROR "${INCOMPLETE} exports every needed entry point: it tests nothing")
endif()
message(STATUS "Vorn.h declares and lists ${listed}; the simulator exports them all; "
               "the incomplete store lacks ${lacking}")
