# SPDX-License-Identifier: MIT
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
# clang's debug information is CodeView, for the PDBs that lld writes (vorn_codeview), and
# DWARF, for gdb (vorn_separate_symbols), in every piece of code that goes into them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(vorn_build_flags INTERFACE -g -gcodeview -gdwarf)
else()
  # GCC: at least line tables in every object, the static libraries' too, so that a
  # shipped image's symbol file tells which code went into it (dist.notices derives the
  # notices from that); vorn_separate_symbols gives its target's own code full symbols.
  target_compile_options(vorn_build_flags INTERFACE -g1)
endif()
# Reproducible: no build time in the image, and no build folder in what the compiler
# records, so that two clean builds in different folders are byte for byte the same. An
# image with a PDB (vorn_codeview) is stamped with a hash of its content instead; its PDB
# holds the build's paths whatever the compiler records (lld makes them absolute from
# where it links), so a clang build records the true ones, for a debugger to find the
# sources by.
target_link_options(vorn_build_flags INTERFACE
  $<$<NOT:$<BOOL:$<TARGET_PROPERTY:VORN_CODEVIEW>>>:-Wl,--no-insert-timestamp>)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(vorn_build_flags INTERFACE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
if(NOT VORN_SHARED_RUNTIME)
  # No libstdc++-6.dll, libgcc_s_dw2-1.dll or libwinpthread-1.dll to ship.
  target_link_options(vorn_build_flags INTERFACE -static)
endif()

# The GCC driver, which knows where GCC's runtime and start files are: the compiler itself,
# unless the clang toolchain names the GCC whose runtime it builds with.
if(NOT VORN_GCC_CXX)
  set(VORN_GCC_CXX ${CMAKE_CXX_COMPILER})
  set(VORN_GCC_CC ${CMAKE_C_COMPILER})
endif()

# The last touches of a shipped image after objcopy (cmake/pe_finish.pl): perl is part of every Debian system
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
    execute_process(COMMAND ${VORN_GCC_CXX} -print-file-name=${runtime_dll}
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
# dist.notices derives the notices of what it holds from its map and symbols; and after the build's last step
# (call this after vorn_separate_symbols) pe_finish.pl gives its export table the ordinal
# base 1 that scanners expect (lld writes 0, with slot 0 empty), and ends the file on an
# even length with its PE checksum written: a leftover string table of long section names
# may end it on an odd one, where signing tools and objcopy disagree on the sum.
function(vorn_shipped target)
  # No SEH handler in the image (its C++ exceptions unwind by DWARF tables), as scanners
  # expect of every shipped one.
  target_link_options(${target} PRIVATE -Wl,--no-seh)
  # lld's map in the MSVC format names the archive of each member; its own format does not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_link_options(${target} PRIVATE -Wl,--Xlink=-map:${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  else()
    target_link_options(${target} PRIVATE -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  endif()
  get_target_property(map ${target} VORN_SHIPPED_MAP)
  if(NOT map)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  endif()
  # For dist.notices: its file name, its map and its symbols (vorn_separate_symbols).
  set_property(GLOBAL APPEND PROPERTY VORN_SHIPPED_IMAGES
               "$<TARGET_FILE_NAME:${target}>|${map}|$<TARGET_FILE:${target}>.debug")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VORN_PERL} ${PROJECT_SOURCE_DIR}/cmake/pe_finish.pl $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

include(VornDllCode)
include(VornSymbols)
include(VornClangDll)
