# The link of a target that ships as clang and lld build it (vorn_ship_clang_build): runs
# the GCC link it is given, then builds TARGET with clang (toolchain-i686-w64-mingw32-clang
# .cmake) in BINARY_DIR, a build of TARGET alone, and copies that image over the image the
# GCC link wrote (its -o), and its symbols beside it: the PDB and the DWARF (.debug). GCC's
# image stays in BINARY_DIR/gcc-link/.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DBUILD_TYPE=... -DTARGET=...
#         -DPDB_NAME=... -DWERROR=... -P build_with_clang.cmake -- <GCC link command>
cmake_policy(VERSION 3.22)

set(link "")
set(output "")
set(after_separator OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_separator)
    list(APPEND link "${CMAKE_ARGV${i}}")
    if(previous STREQUAL "-o")
      set(output "${CMAKE_ARGV${i}}")
    endif()
    set(previous "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator ON)
  endif()
endforeach()
if(NOT output)
  message(FATAL_ERROR "build_with_clang: the link command names no output (-o)")
endif()
execute_process(COMMAND ${link} COMMAND_ERROR_IS_FATAL ANY)
# GCC's image, kept for the test that compares the interfaces of the two.
get_filename_component(name ${output} NAME)
get_filename_component(folder ${output} DIRECTORY)
file(MAKE_DIRECTORY ${BINARY_DIR}/gcc-link)
file(COPY_FILE ${output} ${BINARY_DIR}/gcc-link/${name})

# Configured once; its own build files configure it again when a CMake file changes.
if(NOT EXISTS ${BINARY_DIR}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
      -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/toolchain-i686-w64-mingw32-clang.cmake
      -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_DEMO=OFF
      -DVORN_BUILD_NOTIFIER=OFF -DVORN_BUILD_BENCH=OFF -DVORN_INSTALL=OFF
      -DVORN_WERROR=${WERROR}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${TARGET}
                COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${BINARY_DIR}/bin/${name} ${output})
foreach(symbols ${PDB_NAME} ${name}.debug)
  file(COPY_FILE ${BINARY_DIR}/bin/${symbols} ${folder}/${symbols})
endforeach()
