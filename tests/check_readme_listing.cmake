# SPDX-License-Identifier: MIT
# Checks that README.md shows a source file exactly as it is, so that the listing a reader
# copies is the file the tests build.
#   cmake -DREADME=README.md -DFILE=path -P check_readme_listing.cmake
cmake_policy(VERSION 3.21)
file(READ ${README} readme)
file(READ ${FILE} listing)
string(FIND "${readme}" "${listing}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md no longer shows ${FILE} as it is")
endif()
