# SPDX-License-Identifier: MIT
# vorn_entry_points(NAMES [NEEDED]): Vorn.dll's entry points, from their one list in
# include/Vorn.h (VORN_ENTRY_POINTS), in its order; NEEDED, if given, gets those that
# VornService.dll needs. Usable in a project and in a -P script alike.
function(vorn_entry_points names)
  set(header ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../include/Vorn.h)
  # Read whole, not by lines: each line of the macro ends in a backslash, which would
  # escape the separator of a CMake list.
  file(READ ${header} text)
  string(REGEX MATCHALL "\n    X\\(Vorn_[A-Za-z]+, [01]\\)" entries "${text}")
  set(all "")
  set(needed "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "X\\((Vorn_[A-Za-z]+), ([01])\\)" _ "${entry}")
    list(APPEND all ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_2 STREQUAL "1")
      list(APPEND needed ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT all)
    message(FATAL_ERROR "${header} lists no entry points in VORN_ENTRY_POINTS")
  endif()
  set(${names} ${all} PARENT_SCOPE)
  if(ARGC GREATER 1)
    set(${ARGV1} ${needed} PARENT_SCOPE)
  endif()
endfunction()
