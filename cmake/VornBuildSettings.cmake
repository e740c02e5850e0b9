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
    list(APPEND VORN_RUNTIME_DLLS ${runtime_path})
  endforeach()
endif()

# nlohmann-json, header-only, from the build machine's headers, through a folder that holds
# nothing else, so that no other header of the build machine can leak into a cross build.
add_library(vorn_json INTERFACE)
find_path(VORN_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(json_dir ${CMAKE_BINARY_DIR}/third-party/include)
file(MAKE_DIRECTORY ${json_dir})
if(NOT EXISTS ${json_dir}/nlohmann)
  file(CREATE_LINK ${VORN_NLOHMANN_INCLUDE}/nlohmann ${json_dir}/nlohmann COPY_ON_ERROR SYMBOLIC)
endif()
target_include_directories(vorn_json SYSTEM INTERFACE ${json_dir})

# vorn_without_cxx_runtime(TARGET): a DLL that a host may load and free without end. With
# the static runtime it links no exception machinery (which keeps an emergency pool on the
# heap of each load), no winpthreads (which takes a TLS index at each load and never gives
# it back) and not GCC's crtbegin.o (which looks for libgcc_s_dw2-1.dll at each load); the
# few runtime pieces it needs are its own. C++20 makes std::wstring's members be built into
# the DLL, without exceptions, instead of taken from libstdc++'s own copy. The shared
# runtime is loaded once per process and keeps its exceptions, so that a failed allocation
# reaches the host.
function(vorn_without_cxx_runtime target runtime_source)
  if(VORN_SHARED_RUNTIME)
    return()
  endif()
  vorn_without_exceptions(${target})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=dllcrt2.o
                  OUTPUT_VARIABLE dll_startup OUTPUT_STRIP_TRAILING_WHITESPACE)
  target_link_options(${target} PRIVATE -nostartfiles ${dll_startup})
  target_sources(${target} PRIVATE ${runtime_source})
endfunction()

# vorn_without_exceptions(TARGET): compiled as code that goes into that DLL.
function(vorn_without_exceptions target)
  if(VORN_SHARED_RUNTIME)
    return()
  endif()
  set_target_properties(${target} PROPERTIES CXX_STANDARD 20)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fno-asynchronous-unwind-tables)
endfunction()
