# Installs this build into a fresh folder, builds the outside host project against the
# installed package and runs it with the stand-in Vorn.dll beside it.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DPROJECT_DIR=... [-DTOOLCHAIN=...]
#         [-DEMULATOR=a|b] -P check_consumer.cmake
cmake_policy(VERSION 3.21)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/install)

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}")
  endif()
  message("${out}")
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(configure ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${WORK_DIR}/build -DCMAKE_BUILD_TYPE=Release
              -DCMAKE_PREFIX_PATH=${prefix} -DVornService_DIR=${prefix}/lib/cmake/VornService)
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
step(${configure})
step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

file(COPY ${prefix}/bin/VornService.dll ${BUILD_DIR}/bin/Vorn.dll DESTINATION ${WORK_DIR}/build)
step(${EMULATOR} ${WORK_DIR}/build/consumer.exe)
if(NOT last_output MATCHES "consumer: offer Quillo Pro 12 at \\$49\\.99")
  message(FATAL_ERROR "the consumer did not see the stand-in's offer")
endif()
