# SPDX-License-Identifier: MIT
# Follows the integration guide's recipe for host projects to the letter: installs this build, builds
# the host project (whose CMakeLists.txt is the guide's) with nothing but the installed
# toolchain file and the prefix, and runs it with the DLLs beside it, as a host ships them,
# against the package's store simulator.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DPROJECT_DIR=... -DREADME=... -DCC=... [-DNATIVE=ON]
#         -P check_consumer.cmake
cmake_policy(VERSION 3.21)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/opt/vorn)

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}")
  endif()
  message("${out}")
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(READ ${README} readme)
file(READ ${PROJECT_DIR}/CMakeLists.txt project_file)
string(FIND "${readme}" "${project_file}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} no longer shows ${PROJECT_DIR}/CMakeLists.txt as it is")
endif()

step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(COPY ${PROJECT_DIR}/ DESTINATION ${WORK_DIR}/my_player)
set(configure ${CMAKE_COMMAND} -S ${WORK_DIR}/my_player -B ${WORK_DIR}/my_player/build
              -DCMAKE_PREFIX_PATH=${prefix})
if(NOT NATIVE)
  list(APPEND configure
       -DCMAKE_TOOLCHAIN_FILE=${prefix}/share/VornService/toolchain-i686-w64-mingw32.cmake)
endif()
step(${configure})
step(${CMAKE_COMMAND} --build ${WORK_DIR}/my_player/build)

# The package's own store simulator beside the program, as the README's section on testing
# a host without the store says, with one of its scenarios and a trace.
set(folder ${WORK_DIR}/my_player/build)
set(simulator ${prefix}/share/VornService/simulator)
file(GLOB dlls ${prefix}/bin/*.dll)
file(COPY ${dlls} ${simulator}/Vorn.dll DESTINATION ${folder})
set(trace ${WORK_DIR}/trace.jsonl)
if(NATIVE)
  set(drive "")
else()
  set(drive "Z:")  # Wine's drive for the Unix root
endif()
set(ENV{VORN_SIMULATOR_SCENARIO} "${drive}${simulator}/scenarios/offer-and-install.json")
set(ENV{VORN_SIMULATOR_TRACE} "${drive}${trace}")
if(NATIVE)
  step(${folder}/my_player.exe)
else()
  step(${prefix}/share/VornService/wine-run.sh ${BUILD_DIR}/wineprefix ${folder}/my_player.exe)
endif()
if(NOT last_output MATCHES "consumer: offer Quillo Pro 12 at \\$49\\.99")
  message(FATAL_ERROR "the consumer did not see the simulator's offer")
endif()
# The C example, as the package installs it, built against the installed header: the
# scenario tests of the package run it.
step(${CC} -std=c99 -I${prefix}/include ${prefix}/share/VornService/examples/offer.c
     -o ${folder}/offer.exe)

# A C host linked the way mingw links its own libraries, with -static.
step(${CC} -static -I${prefix}/include ${CMAKE_CURRENT_LIST_DIR}/static_host.c -L${prefix}/lib
     -lVornService -o ${folder}/static_host.exe)
if(NATIVE)
  step(${folder}/static_host.exe)
else()
  step(${prefix}/share/VornService/wine-run.sh ${BUILD_DIR}/wineprefix ${folder}/static_host.exe)
endif()

# A consumer of the MSVC ABI finds the package too, and gets VornService.lib and the
# simulator's VornSimulator.lib.
if(NOT NATIVE)
  step(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/msvc -B ${WORK_DIR}/msvc
       -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/msvc/toolchain.cmake
       -DCMAKE_PREFIX_PATH=${prefix})
  if(NOT last_output MATCHES "consumer links [^\n]*/lib/VornService\\.lib")
    message(FATAL_ERROR "an MSVC-ABI consumer did not get VornService.lib")
  endif()
  if(NOT last_output MATCHES "test hosts link [^\n]*/simulator/VornSimulator\\.lib")
    message(FATAL_ERROR "an MSVC-ABI consumer did not get the simulator's VornSimulator.lib")
  endif()
endif()

file(READ ${trace} traced)
if(NOT traced MATCHES "\"entry\":\"Vorn_GetItems\"")
  message(FATAL_ERROR "the simulator's trace holds no Vorn_GetItems: ${traced}")
endif()
