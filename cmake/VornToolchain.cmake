# Compile and link settings that every target of the project takes, through
# target_link_libraries(... vorn_build_flags).
add_library(vorn_build_flags INTERFACE)
target_compile_options(vorn_build_flags INTERFACE -Wall -Wextra -Werror)
# Release builds ship without symbols (the static runtime's would triple the DLL's size)
# and without the code nothing calls, which also makes loading cheaper.
target_compile_options(vorn_build_flags INTERFACE
  $<$<CONFIG:Release>:-ffunction-sections -fdata-sections>)
target_link_options(vorn_build_flags INTERFACE $<$<CONFIG:Release>:-s -Wl,--gc-sections>)
if(NOT VORN_SHARED_RUNTIME)
  # No libstdc++-6.dll, libgcc_s_dw2-1.dll or libwinpthread-1.dll to ship.
  target_link_options(vorn_build_flags INTERFACE -static)
endif()

if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL NAMES dlltool REQUIRED)
endif()
if(NOT CMAKE_OBJDUMP)
  find_program(CMAKE_OBJDUMP NAMES objdump REQUIRED)
endif()

# With the shared runtime, its DLLs are copied beside ours, as a host would ship them.
if(VORN_SHARED_RUNTIME)
  foreach(runtime_dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}")
      find_file(runtime_path_${runtime_dll} ${runtime_dll}
                PATHS /usr/${VORN_TRIPLE}/lib ENV PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
      set(runtime_path ${runtime_path_${runtime_dll}})
    endif()
    file(COPY ${runtime_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endforeach()
endif()

# nlohmann-json, header-only. A cross build takes it from the build machine's headers,
# through a folder that holds nothing else, so that no other host header can leak in.
add_library(vorn_json INTERFACE)
find_package(nlohmann_json 3 CONFIG QUIET)
if(nlohmann_json_FOUND)
  target_link_libraries(vorn_json INTERFACE nlohmann_json::nlohmann_json)
else()
  find_path(VORN_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include /usr/local/include
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(json_dir ${CMAKE_BINARY_DIR}/third-party/include)
  file(MAKE_DIRECTORY ${json_dir})
  file(CREATE_LINK ${VORN_NLOHMANN_INCLUDE}/nlohmann ${json_dir}/nlohmann SYMBOLIC)
  target_include_directories(vorn_json SYSTEM INTERFACE ${json_dir})
endif()
