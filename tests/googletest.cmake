# SPDX-License-Identifier: MIT
# GoogleTest, built from source for the Windows target. Included before every other target,
# so that the build starts its one big source first: every test waits for it to link.
set(VORN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources to build for the target; empty to use an installed GTest package")
if(VORN_GTEST_SOURCE_DIR AND EXISTS ${VORN_GTEST_SOURCE_DIR}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VORN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its one big source is the build's longest step, and every test links it: unoptimized,
  # it compiles in half the time, and the tests' speed is their own code's.
  target_compile_options(gtest PRIVATE -O0)
else()
  find_package(GTest CONFIG REQUIRED)
endif()
