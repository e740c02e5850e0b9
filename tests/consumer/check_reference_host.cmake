# SPDX-License-Identifier: MIT
# The reference host from the installed package alone, as a team builds it from the archive:
# its source folder configured with the installed toolchain file and the prefix, built with
# mingw-w64 GCC and with clang for mingw (lld, libstdc++ of the GCC beside it), and each
# program run under Wine with --help, the package's DLLs beside it.
# With CLANG, the clang build; without, the GCC build, by the commands in the file COMMANDS.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DWORK_DIR=... (-DCOMMANDS=... | -DCLANG=... -DGCC_CXX=...)
#         -P check_reference_host.cmake
cmake_policy(VERSION 3.21)
file(REMOVE_RECURSE ${WORK_DIR})
set(source ${PREFIX}/share/VornService/examples/reference-host)
set(toolchain ${PREFIX}/share/VornService/toolchain-i686-w64-mingw32.cmake)

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

# Runs the program built in WORK_DIR/NAME, with the package's DLLs beside it.
function(run name)
  file(GLOB dlls ${PREFIX}/bin/*.dll)  # beside the program, as a player ships them
  file(COPY ${dlls} DESTINATION ${WORK_DIR}/${name})
  step(${PREFIX}/share/VornService/wine-run.sh ${BUILD_DIR}/wineprefix
       ${WORK_DIR}/${name}/vorn-reference-host.exe --help)
  if(NOT last_output MATCHES "usage: vorn-reference-host \\[--help\\]")
    message(FATAL_ERROR "the ${name} build of the reference host did not run:\n${last_output}")
  endif()
  message("${name}: built and ran")
endfunction()

# Builds the installed source in WORK_DIR/NAME with the extra configure arguments, and runs
# the program it made.
function(build_and_run name)
  step(${CMAKE_COMMAND} -S ${source} -B ${WORK_DIR}/${name} -DCMAKE_TOOLCHAIN_FILE=${toolchain}
       -DCMAKE_PREFIX_PATH=${PREFIX} ${ARGN})
  step(${CMAKE_COMMAND} --build ${WORK_DIR}/${name})
  run(${name})
endfunction()

# The GCC build is the one docs/reference-host.md shows: its block of commands (COMMANDS, as
# the build took it from the page), run as given from the archive's root (here the
# prefix), into WORK_DIR/gcc.
if(CLANG)
  # clang 14 for mingw finds neither GCC's C++ headers nor its libraries by itself.
  execute_process(COMMAND ${GCC_CXX} -print-libgcc-file-name OUTPUT_VARIABLE libgcc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(gcc_lib_dir ${libgcc} DIRECTORY)
  set(cxx_include ${gcc_lib_dir}/include/c++)
  build_and_run(clang -DCMAKE_CXX_COMPILER=${CLANG}++ -DCMAKE_CXX_COMPILER_TARGET=i686-w64-mingw32
                "-DCMAKE_CXX_FLAGS=-isystem ${cxx_include} -isystem ${cxx_include}/i686-w64-mingw32"
                "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -L${gcc_lib_dir}")
  return()
endif()
file(READ ${COMMANDS} commands)
string(REPLACE "\\\n" " " commands "${commands}")
string(REGEX REPLACE "\n$" "" commands "${commands}")
string(REPLACE "\n" ";" commands "${commands}")
foreach(command IN LISTS commands)
  string(REPLACE "$PWD" "${PREFIX}" command "${command}")
  string(REPLACE " build" " ${WORK_DIR}/gcc" command "${command}")
  separate_arguments(args UNIX_COMMAND "${command}")
  list(POP_FRONT args program)
  if(program STREQUAL "cmake")
    set(program ${CMAKE_COMMAND})  # the one running this script
  endif()
  execute_process(COMMAND ${program} ${args} WORKING_DIRECTORY ${PREFIX}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${command}\n${out}")
  endif()
endforeach()
run(gcc)
