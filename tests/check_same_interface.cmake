# SPDX-License-Identifier: MIT
# Holds the shipped DLL to what the GCC build links from the same objects' sources: the same
# exports at the same ordinals, the same imports, DLL by DLL and function by function, and
# the same header fields that a loader reads (base, versions, subsystem, characteristics),
# so that building it with another toolchain changes nothing that a host or a loader sees.
#   cmake -DOBJDUMP=... -DDLL=... -DGCC_DLL=... -P check_same_interface.cmake
cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/read_pe.cmake)

# The import table as a sorted list of "dll!function", the DLL's name in lower case.
macro(import_table out)
  string(REGEX MATCHALL "\n\tDLL Name: [^\n]+|\n\t[0-9a-f]+\t +[0-9]+ +[^\n]+" rows "${dump}")
  set(${out} "")
  foreach(row IN LISTS rows)
    if(row MATCHES "DLL Name: ([^\n]+)")
      string(TOLOWER "${CMAKE_MATCH_1}" library)
    elseif(row MATCHES "\t +[0-9]+ +([^ \n]+)")
      list(APPEND ${out} "${library}!${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(SORT ${out})
endmacro()

set(shipped ${DLL})
foreach(image shipped gcc)
  if(image STREQUAL "gcc")
    set(DLL ${GCC_DLL})
  endif()
  vorn_read_pe(-p)
  vorn_export_table(${image}_exports)
  import_table(${image}_imports)
  set(${image}_header "")
  foreach(field ImageBase MajorOSystemVersion MinorOSystemVersion MajorSubsystemVersion
                MinorSubsystemVersion Subsystem DllCharacteristics)
    string(REGEX MATCH "\n${field}[ \t]+[0-9a-fA-F]+" line "${dump}")
    string(REGEX REPLACE "[ \t\n]+" " " line "${line}")
    list(APPEND ${image}_header "${line}")
  endforeach()
endforeach()
foreach(table exports imports header)
  if(NOT shipped_${table} STREQUAL gcc_${table})
    set(only_shipped ${shipped_${table}})
    list(REMOVE_ITEM only_shipped ${gcc_${table}})
    set(only_gcc ${gcc_${table}})
    list(REMOVE_ITEM only_gcc ${shipped_${table}})
    message(FATAL_ERROR "${shipped} and ${GCC_DLL} differ in their ${table}: only the shipped "
                        "one has ${only_shipped}; only GCC's has ${only_gcc}")
  endif()
  list(LENGTH gcc_${table} count)
  string(REPLACE "header" "header fields" what "${table}")
  message(STATUS "${count} ${what}, the same in both")
endforeach()
