# SPDX-License-Identifier: MIT
# Cross-compiles for 32-bit Windows with clang and lld (Debian's clang and lld), on the
# mingw-w64 headers and GCC's C++ headers and runtime (from g++-mingw-w64-i686-posix), so
# that the C++ class keeps the ABI of GCC-built hosts, and the DLL gets a PDB that Windows
# debuggers read. Everything else is the GCC toolchain's (toolchain-i686-w64-mingw32.cmake):
# the target, the sysroot, windres, dlltool and Wine.
#
# The project's build uses it for VornService.dll alone (vorn_ship_clang_build in
# VornClangDll.cmake), which links nothing of libstdc++. A program that links
# libstdc++.a must not be built with it: clang 14 passes an empty class by value (an
# iterator tag) in no stack slot where GCC 12 uses one, and the linker may pair GCC-built
# library code with a clang-built instantiation of the same template.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-i686-w64-mingw32.cmake)

# GCC's own folders: its C++ headers and its libraries, the ones its g++ links with.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE VORN_GCC_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE gcc_found)
if(NOT gcc_found EQUAL 0 OR NOT IS_ABSOLUTE "${VORN_GCC_LIBGCC}")
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} gives the C++ runtime that the clang build uses: "
                      "install it (Debian: apt-get install g++-mingw-w64-i686-posix)")
endif()
get_filename_component(VORN_GCC_LIB_DIR ${VORN_GCC_LIBGCC} DIRECTORY)
set(VORN_GCC_CXX_INCLUDE ${VORN_GCC_LIB_DIR}/include/c++)
set(VORN_GCC_CXX ${CMAKE_CXX_COMPILER})
set(VORN_GCC_CC ${CMAKE_C_COMPILER})

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${VORN_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${VORN_TRIPLE})

# Only the sysroot's headers, clang's own and GCC's C++ ones: clang would also search the
# build machine's /usr/include.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-resource-dir
                OUTPUT_VARIABLE clang_resources OUTPUT_STRIP_TRAILING_WHITESPACE)
set(VORN_CLANG_INCLUDES
    "-nostdinc -isystem ${clang_resources}/include -isystem ${CMAKE_FIND_ROOT_PATH}/include")
# GCC's runtime keeps thread_local variables (std::call_once's among them) in emulated TLS,
# and code that shares them must too.
# For i686, LLVM pads the head of a loop with one-byte NOPs (the long NOP is not on every
# i686), which each call runs through before the loop; GCC pads with a few long
# instructions. Loops go unpadded.
set(CMAKE_C_FLAGS_INIT "${VORN_CLANG_INCLUDES} -femulated-tls -falign-loops=1")
set(CMAKE_CXX_FLAGS_INIT
    "-femulated-tls -falign-loops=1 -nostdinc -isystem ${VORN_GCC_CXX_INCLUDE} -isystem ${VORN_GCC_CXX_INCLUDE}/${VORN_TRIPLE} -isystem ${VORN_GCC_CXX_INCLUDE}/backward -isystem ${clang_resources}/include -isystem ${CMAKE_FIND_ROOT_PATH}/include")
# GCC's start files (-B), whose crtbegin.o registers the DWARF unwind tables that its
# exceptions need (the sysroot's is empty), and its libraries (-L). GCC's posix runtime
# links winpthread by itself; clang links it with -pthread.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT
      "-fuse-ld=lld -B${VORN_GCC_LIB_DIR} -L${VORN_GCC_LIB_DIR} -pthread -Wno-unused-command-line-argument")
endforeach()
