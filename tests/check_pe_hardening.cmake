# SPDX-License-Identifier: MIT
# Checks what a security scanner reads from a shipped image's PE headers (a DLL's or a
# program's, named DLL all the same): DllCharacteristics with
# DYNAMIC_BASE (0x40), NX_COMPAT (0x100) and NO_SEH (0x400); base relocations present, so
# that the image can move; no section both writable and executable; no build time stamped
# (0, or a marked hash of the content); an export table that starts at ordinal 1.
#   cmake -DOBJDUMP=... -DDLL=... -P check_pe_hardening.cmake
cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/read_pe.cmake)
vorn_read_pe(-p -h)
if(NOT dump MATCHES "DllCharacteristics[ \t]+([0-9a-fA-F]+)")
  message(FATAL_ERROR "${DLL} has no DllCharacteristics")
endif()
math(EXPR characteristics "0x${CMAKE_MATCH_1}")
foreach(flag "DYNAMIC_BASE;64" "NX_COMPAT;256" "NO_SEH;1024")
  list(GET flag 0 name)
  list(GET flag 1 bit)
  math(EXPR set "${characteristics} & ${bit}")
  if(set EQUAL 0)
    message(FATAL_ERROR "${DLL} lacks ${name} in its DllCharacteristics (0x${CMAKE_MATCH_1})")
  endif()
endforeach()
if(NOT dump MATCHES "\n +[0-9]+ \\.reloc ")
  message(FATAL_ERROR "${DLL} has no base relocations: it could not be moved")
endif()
# Each section header is followed by a line of its flags; code that is not read-only is
# writable and executable.
string(REGEX MATCHALL "\n +[0-9]+ [^ \n]+ [^\n]*\n[^\n]*" sections "${dump}")
foreach(section IN LISTS sections)
  if(section MATCHES "CODE" AND NOT section MATCHES "READONLY")
    string(STRIP "${section}" shown)
    message(FATAL_ERROR "${DLL} has a section that is writable and executable:\n${shown}")
  endif()
endforeach()
# GNU ld writes 0; lld with /Brepro a hash of the content, which a debug directory entry of
# its own marks as such and objdump names.
if(NOT dump MATCHES "Time/Date[ \t]+Thu Jan  1 00:00:00 1970" AND
   NOT dump MATCHES "Time/Date[ \t]+[0-9a-f]+[ \t]+[(]This is a reproducible build file hash, not a timestamp[)]")
  message(FATAL_ERROR "${DLL} carries its build time, so no two builds are alike")
endif()
# The export table starts at ordinal 1, with no empty slot 0 that scanners flag.
if(dump MATCHES "Ordinal Base[ \t]+([0-9]+)" AND NOT CMAKE_MATCH_1 STREQUAL "1")
  message(FATAL_ERROR "${DLL}'s export table has the ordinal base ${CMAKE_MATCH_1}, not 1")
endif()
message(STATUS "DYNAMIC_BASE, NX_COMPAT, NO_SEH; relocations; no W+X section; ordinal base 1")
