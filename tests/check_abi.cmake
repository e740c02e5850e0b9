# SPDX-License-Identifier: MIT
# Holds the DLL and dll/VornService.def to the export tables of every released minor
# version, frozen in abi/<major>.<minor>.txt: every frozen name is exported, and from 1.1 on
# (1.0 fixed no ordinals) at its frozen ordinal, so that renumbering or removing an export
# fails here; and the current version's table is frozen, equal to the .def.
#   cmake -DOBJDUMP=... -DDLL=... -DDEF=VornService.def -DABI_DIR=abi -DCURRENT=1.2 -P check_abi.cmake
cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/read_pe.cmake)
vorn_read_pe(-p)
vorn_export_table(exported)

vorn_def_table(${DEF} defined)

# "NAME@ORDINAL" of a table, or "NAME@" where 1.0 fixed none.
function(frozen_exports file out)
  file(STRINGS ${file} lines REGEX "^export ")
  set(entries "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^export ([^ ]+)( @([0-9]+))?$" _ "${line}")
    list(APPEND entries "${CMAKE_MATCH_1}@${CMAKE_MATCH_3}")
  endforeach()
  list(SORT entries)
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

set(problems "")
file(GLOB tables ${ABI_DIR}/*.txt)
foreach(table IN LISTS tables)
  get_filename_component(version ${table} NAME_WLE)
  frozen_exports(${table} frozen)
  foreach(entry IN LISTS frozen)
    string(REGEX MATCH "^([^@]+)@([0-9]*)$" _ "${entry}")
    set(name ${CMAKE_MATCH_1})
    set(ordinal ${CMAKE_MATCH_2})
    foreach(where exported defined)
      if(ordinal)
        if(NOT "${name}@${ordinal}" IN_LIST ${where})
          list(APPEND problems "${version}: ${name} is not at its ordinal ${ordinal} in the ${where} table")
        endif()
      else()
        set(found ${${where}})
        list(FILTER found INCLUDE REGEX "^${name}@")
        if(NOT found)
          list(APPEND problems "${version}: ${name} is missing from the ${where} table")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

set(current ${ABI_DIR}/${CURRENT}.txt)
if(NOT EXISTS ${current})
  list(APPEND problems "${CURRENT}, the current version, has no frozen table ${current}")
else()
  frozen_exports(${current} frozen)
  if(NOT frozen STREQUAL defined)
    list(APPEND problems "${current} is not the .def's table: freeze what ${CURRENT} exports")
  endif()
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The released ABI does not hold:\n  ${text}\n"
                      "Within a major version no export is removed or renumbered.")
endif()
list(LENGTH tables count)
message(STATUS "every export of the ${count} frozen tables is where it was")
