# SPDX-License-Identifier: MIT
# Cross-compiles for 32-bit Windows with mingw-w64's compilers (Debian's packages
# g++-mingw-w64-i686-posix and binutils-mingw-w64-i686), and runs the programs it builds
# under Wine when the scripts beside this file are there. Installed with the package, for
# host projects that use it:
#   cmake -DCMAKE_TOOLCHAIN_FILE=<prefix>/share/VornService/toolchain-i686-w64-mingw32.cmake
#         -DCMAKE_PREFIX_PATH=<prefix> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VORN_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VORN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VORN_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${VORN_TRIPLE}-dlltool)
set(CMAKE_OBJDUMP ${VORN_TRIPLE}-objdump)

# Libraries and headers come from the mingw-w64 sysroot only, so that nothing of the build
# machine's leaks in. Packages (find_package) are searched there and in the prefixes given
# (CMAKE_PREFIX_PATH), where packages built for this target are installed.
set(CMAKE_FIND_ROOT_PATH /usr/${VORN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Programs built here run under Wine, in a prefix kept inside the build tree.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix")
endif()
