# SPDX-License-Identifier: MIT
# Every file of the source tree says its licence: it starts with an SPDX line (after a
# script's #! line or an XML declaration), or .reuse/dep5 lists it among the files that
# take no comment. The build's folders (build*/, dist/) and git's are not the project's.
#   cmake -DSOURCE_DIR=... -P check_spdx.cmake
cmake_policy(VERSION 3.21)

# The globs of .reuse/dep5's Files fields, as regular expressions (a * matches any text,
# slashes too, as dep5 has it).
file(READ ${SOURCE_DIR}/.reuse/dep5 dep5)
string(REGEX MATCHALL "(^|\n)Files:[^\n]*(\n [^\n]*)*" fields "${dep5}")
set(listed "")
foreach(field IN LISTS fields)
  string(REGEX REPLACE "^\n?Files:" "" field "${field}")
  string(REGEX REPLACE "[ \n]+" ";" globs "${field}")
  foreach(glob IN LISTS globs)
    if(glob STREQUAL "")
      continue()
    endif()
    string(REPLACE "." "\\." pattern "${glob}")
    string(REPLACE "*" ".*" pattern "${pattern}")
    list(APPEND listed "^${pattern}$")
  endforeach()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/* ${SOURCE_DIR}/.*)
set(unmarked "")
set(count 0)
foreach(file IN LISTS files)
  # .git is a folder, or in a worktree of git's a file that names one.
  if(file MATCHES "^(build[^/]*|dist)/" OR file MATCHES "^\\.git(/|$)")
    continue()
  endif()
  set(data OFF)
  foreach(pattern IN LISTS listed)
    if(file MATCHES "${pattern}")
      set(data ON)
      break()
    endif()
  endforeach()
  if(data)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: MIT")
    list(APPEND unmarked ${file})
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(unmarked)
  list(JOIN unmarked "\n  " shown)
  message(FATAL_ERROR "These files neither start with \"SPDX-License-Identifier: MIT\" nor "
                      "are listed in .reuse/dep5:\n  ${shown}")
endif()
message(STATUS "${count} files start with their SPDX line; the others are listed in .reuse/dep5")
