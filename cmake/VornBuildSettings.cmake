# Compile and link settings that every target of the project takes, through
# target_link_libraries(... vorn_build_flags).
add_library(vorn_build_flags INTERFACE)
target_compile_options(vorn_build_flags INTERFACE -Wall -Wextra $<$<BOOL:${VORN_WERROR}>:-Werror>)
# Release builds ship without symbols (the static runtime's would triple the DLL's size)
# and without the code nothing calls, which also makes loading cheaper. A target whose
# VORN_SEPARATE_SYMBOLS property is on keeps them in a file of its own instead
# (vorn_separate_symbols).
target_compile_options(vorn_build_flags INTERFACE
  $<$<CONFIG:Release>:-ffunction-sections -fdata-sections>)
target_link_options(vorn_build_flags INTERFACE
  $<$<AND:$<CONFIG:Release>,$<NOT:$<BOOL:$<TARGET_PROPERTY:VORN_SEPARATE_SYMBOLS>>>>:-s>
  $<$<CONFIG:Release>:-Wl,--gc-sections>)
# Reproducible: no build time in the image, and no build folder in what the compiler
# records, so that two clean builds in different folders are byte for byte the same.
target_link_options(vorn_build_flags INTERFACE -Wl,--no-insert-timestamp)
target_compile_options(vorn_build_flags INTERFACE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
if(NOT VORN_SHARED_RUNTIME)
  # No libstdc++-6.dll, libgcc_s_dw2-1.dll or libwinpthread-1.dll to ship.
  target_link_options(vorn_build_flags INTERFACE -static)
endif()

# The PE checksum after objcopy (cmake/pe_checksum.pl): perl is part of every Debian system
# and of MSYS2.
find_program(VORN_PERL perl REQUIRED)

if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL NAMES dlltool REQUIRED)
endif()
if(NOT CMAKE_OBJDUMP)
  find_program(CMAKE_OBJDUMP NAMES objdump REQUIRED)
endif()

# With the shared runtime, its DLLs are copied beside ours, as a host would ship them. The
# compiler knows where its own are; winpthread's is looked for in the sysroot and on PATH.
if(VORN_SHARED_RUNTIME)
  set(runtime_search_paths "")
  foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
    list(APPEND runtime_search_paths ${root}/lib ${root}/bin)
  endforeach()
  foreach(runtime_dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}")
      find_file(runtime_path_${runtime_dll} ${runtime_dll}
                PATHS ${runtime_search_paths} ENV PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
      set(runtime_path ${runtime_path_${runtime_dll}})
    endif()
    file(COPY ${runtime_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    list(APPEND VORN_RUNTIME_DLLS ${runtime_path})
  endforeach()
endif()

# vorn_version_resource(TARGET FILE DESCRIPTION PRODUCT): TARGET's version resource, with the
# project's version, maker and licence, for the file FILE.
function(vorn_version_resource target file description product)
  set(VORN_RC_FILE ${file})
  set(VORN_RC_DESCRIPTION ${description})
  set(VORN_RC_PRODUCT ${product})
  get_filename_component(VORN_RC_INTERNAL_NAME ${file} NAME_WE)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VORN_RC_TYPE VFT_APP)
  else()
    set(VORN_RC_TYPE VFT_DLL)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
endfunction()

# vorn_shipped(TARGET): TARGET ships to player teams: the linker writes a map of what went
# into it (TARGET.map beside the build's other files of the target), from which the test
# dist.notices lists the libraries whose code it holds; and after the build's last step
# (call this after vorn_separate_symbols) the file ends on an even length with its PE
# checksum written (pe_checksum.pl): a leftover string table of long section names may end
# it on an odd one, where signing tools and objcopy disagree on the sum.
function(vorn_shipped target)
  target_link_options(${target} PRIVATE -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  set_property(GLOBAL APPEND PROPERTY VORN_SHIPPED_MAPS ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VORN_PERL} ${PROJECT_SOURCE_DIR}/cmake/pe_checksum.pl $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# vorn_compile_as_dll_code(TARGET): TARGET's code goes into VornService.dll, which carries
# no C++ runtime of its own (see vorn_link_with_dll_start_file_only): no exceptions and no
# RTTI, whose machinery would come with them, and no thread-safe statics, whose guard
# would bring the runtime's thread support. C++20, so that std::wstring's members are
# built into the DLL from the headers instead of taken from libstdc++'s own copy, which
# throws. The shared runtime is loaded once per process and keeps its exceptions, so that
# a failed allocation reaches the host: then this does nothing.
function(vorn_compile_as_dll_code target)
  if(VORN_SHARED_RUNTIME)
    return()
  endif()
  set_target_properties(${target} PROPERTIES CXX_STANDARD 20)
  # With symbols, which only the DLL keeps (vorn_separate_symbols); others strip them.
  target_compile_options(${target} PRIVATE -g
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fno-asynchronous-unwind-tables)
endfunction()

# vorn_protect_stack(TARGET): the stack protector on TARGET's code. The guard and the
# failure routine are the DLL's own (dll/stack_guard.c, library vorn_stack_guard), not
# libssp's, which would seed from advapi32 at every load; programs that link such code
# get them too.
function(vorn_protect_stack target)
  target_compile_options(${target} PRIVATE -fstack-protector-strong)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_link_libraries(${target} INTERFACE vorn_stack_guard)
  endif()
endfunction()

# vorn_separate_symbols(TARGET): TARGET ships stripped, with its symbols in TARGET.debug
# beside it, which .gnu_debuglink names and gdb finds. GCC emits DWARF, not CodeView: there
# is no PDB. objcopy stamps the current time unless SOURCE_DATE_EPOCH says otherwise.
function(vorn_separate_symbols target)
  set_target_properties(${target} PROPERTIES VORN_SEPARATE_SYMBOLS ON)
  target_compile_options(${target} PRIVATE -g)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Keeping the symbols of ${target} in a file of their own"
    VERBATIM)
endfunction()

# vorn_link_with_dll_start_file_only(TARGET): a DLL that a host may load without end,
# linked with mingw-w64's own DLL start file (dllcrt2.o) and not GCC's start files, whose
# crtbegin.o looks for libgcc_s_dw2-1.dll at each load.
function(vorn_link_with_dll_start_file_only target)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=dllcrt2.o
                  OUTPUT_VARIABLE dll_startup OUTPUT_STRIP_TRAILING_WHITESPACE)
  target_link_options(${target} PRIVATE -nostartfiles ${dll_startup})
endfunction()
