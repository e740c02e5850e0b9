# SPDX-License-Identifier: MIT
# The places the version is written by hand agree with the header's: the CHANGELOG's top
# versioned entry (with its date), and the frozen export table of the current minor version
# (its X.Y.0, which a patch release keeps).
#   cmake -DCHANGELOG=... -DABI_DIR=... -DVERSION=1.2.0 -P check_changelog.cmake
cmake_policy(VERSION 3.21)
# An "Unreleased" entry above it gathers what the next version brings.
file(STRINGS ${CHANGELOG} entries REGEX "^## ")
list(GET entries 0 top)
if(top STREQUAL "## Unreleased")
  list(GET entries 1 top)
endif()
if(NOT top MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(20[0-9][0-9]-[01][0-9]-[0-3][0-9]\\)$")
  message(FATAL_ERROR "the CHANGELOG's top entry '${top}' is not '## VERSION (YYYY-MM-DD)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the CHANGELOG's top entry is ${CMAKE_MATCH_1}, the header's version ${VERSION}")
endif()
string(REGEX MATCH "^[0-9]+\\.[0-9]+" minor "${VERSION}")
file(STRINGS ${ABI_DIR}/${minor}.txt heading LIMIT_COUNT 1)
string(REPLACE "." "\\." minor_pattern "${minor}")
if(NOT heading MATCHES "VornService ${minor_pattern}\\.0[:, ]")
  message(FATAL_ERROR "${ABI_DIR}/${minor}.txt is not the table of ${minor}.0: ${heading}")
endif()
message(STATUS "the CHANGELOG and the frozen table are ${VERSION}'s")
