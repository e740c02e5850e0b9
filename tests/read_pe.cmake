# SPDX-License-Identifier: MIT
# Included by the checks of the built images: vorn_read_pe(OPTIONS...) sets `dump` to what
# objdump prints of ${DLL} with those options, and stops the check when objdump fails or
# the file is no 32-bit x86 PE image (a DLL, where its name ends in .dll).
macro(vorn_read_pe)
  execute_process(COMMAND ${OBJDUMP} ${ARGN} ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${ARGN} ${DLL} failed")
  elseif(NOT dump MATCHES "file format pei-i386")
    message(FATAL_ERROR "${DLL} is not a PE32 i386 file")
  elseif(DLL MATCHES "\\.dll$" AND NOT dump MATCHES "Characteristics [^\n]*\n([^\n]*\n)*[ \t]*DLL\n")
    message(FATAL_ERROR "${DLL} is not marked as a DLL")
  endif()
endmacro()

# vorn_export_table(OUT): the export table of ${DLL}, after vorn_read_pe(-p), as a sorted
# list of "NAME@ORDINAL".
macro(vorn_export_table out)
  if(NOT dump MATCHES "Ordinal Base ([0-9]+)")
    message(FATAL_ERROR "${DLL} has no export table")
  endif()
  set(base ${CMAKE_MATCH_1})
  # objdump's name table gives each name's ordinal less the base. Brackets would confuse
  # CMake's lists, so each entry becomes "NAME@ORDINAL".
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\] [^\n]+\n)*)" table "${dump}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${CMAKE_MATCH_1}")
  set(${out} "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "\\[ *([0-9]+)\\] (.+)" _ "${entry}")
    math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
    list(APPEND ${out} "${CMAKE_MATCH_2}@${ordinal}")
  endforeach()
  list(SORT ${out})
endmacro()

# vorn_def_table(DEF OUT): the exports of the module-definition file DEF with their
# ordinals, as a sorted list of "NAME@ORDINAL".
function(vorn_def_table def out)
  file(STRINGS ${def} lines REGEX "^[ \t]+[^ \t;]+ @[0-9]+")
  set(entries "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[ \t]+([^ \t]+) @([0-9]+)" _ "${line}")
    list(APPEND entries "${CMAKE_MATCH_1}@${CMAKE_MATCH_2}")
  endforeach()
  list(SORT entries)
  set(${out} ${entries} PARENT_SCOPE)
endfunction()
