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

# The shipped DLL built again with clang and lld, for a PDB that Windows debuggers read
# (vorn_ship_clang_build), where both are there beside GCC. A build with clang itself makes
# the PDB directly (vorn_codeview); a GCC build without them ships the DWARF symbols alone.
find_program(VORN_CLANG NAMES clang)
find_program(VORN_LLD NAMES ld.lld)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CROSSCOMPILING AND VORN_CLANG AND VORN_LLD
   AND NOT VORN_SHARED_RUNTIME AND PROJECT_IS_TOP_LEVEL)
  set(vorn_pdb_default ON)
else()
  set(vorn_pdb_default OFF)
endif()
option(VORN_PDB "Ship VornService.dll as clang and lld build it, with its PDB" ${vorn_pdb_default})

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
# dist.notices lists the libraries whose code it holds; and after the build's last step
# (call this after vorn_separate_symbols) the file ends on an even length with its PE
# checksum written (pe_checksum.pl): a leftover string table of long section names may end
# it on an odd one, where signing tools and objcopy disagree on the sum.
function(vorn_shipped target)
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
  set_property(GLOBAL APPEND PROPERTY VORN_SHIPPED_MAPS ${map})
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

# vorn_separate_symbols(TARGET): TARGET ships stripped, with its DWARF symbols in
# TARGET.debug beside it, which .gnu_debuglink names and gdb finds. GCC emits no CodeView:
# a GCC build has no PDB. objcopy stamps the current time unless SOURCE_DATE_EPOCH says
# otherwise; a clang build's image goes through llvm-objcopy, which keeps its debug
# directory (the PDB's GUID and age).
function(vorn_separate_symbols target)
  set_target_properties(${target} PROPERTIES VORN_SEPARATE_SYMBOLS ON)
  target_compile_options(${target} PRIVATE -g)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    find_program(VORN_LLVM_OBJCOPY NAMES llvm-objcopy llvm-objcopy-14 REQUIRED)
    set(objcopy ${VORN_LLVM_OBJCOPY})
  else()
    set(objcopy ${CMAKE_OBJCOPY})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${objcopy} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Keeping the symbols of ${target} in a file of their own"
    VERBATIM)
endfunction()

# vorn_link_with_dll_start_file_only(TARGET): a DLL that a host may load without end,
# linked with mingw-w64's own DLL start file (dllcrt2.o) and not GCC's start files, whose
# crtbegin.o looks for libgcc_s_dw2-1.dll at each load.
function(vorn_link_with_dll_start_file_only target)
  execute_process(COMMAND ${VORN_GCC_CXX} -print-file-name=dllcrt2.o
                  OUTPUT_VARIABLE dll_startup OUTPUT_STRIP_TRAILING_WHITESPACE)
  target_link_options(${target} PRIVATE -nostartfiles ${dll_startup})
endfunction()

# vorn_codeview(TARGET): TARGET gets a PDB beside it (TARGET's file name, .pdb for .dll or
# .exe), which Windows debuggers and symbol servers match to the image by the GUID and age
# of its CodeView debug directory entry: clang emits CodeView (-gcodeview, with -g), lld
# writes the PDB. lld's /Brepro stamps the image and derives the PDB's GUID from a hash of
# their content, so that a rebuild in the same folder is the same; clang records its
# command line with absolute paths in the PDB, so a build in another folder is not.
# The image names its PDB by file name alone (/pdbaltpath), as symbol servers store it, not
# by the build's path. Call vorn_separate_symbols after it: lld keeps the DWARF in the
# image beside the PDB.
function(vorn_codeview target)
  set_target_properties(${target} PROPERTIES VORN_CODEVIEW ON)
  get_target_property(name ${target} OUTPUT_NAME)
  target_link_options(${target} PRIVATE
    -Wl,--pdb=$<TARGET_FILE_DIR:${target}>/${name}.pdb -Wl,--Xlink=-Brepro
    -Wl,--Xlink=-pdbaltpath:%_PDB%)
endfunction()

# vorn_ship_clang_build(TARGET): TARGET's link, once GCC's is done, builds TARGET again with
# clang and lld (cmake/build_with_clang.cmake), in a build folder of its own inside this
# one, and puts that image and its PDB in place of the GCC-built one; the import library
# stays GCC's. The link runs again when what the clang build depends on beyond TARGET's
# objects changes. Only for code that links none of libstdc++ (see the clang toolchain
# file): across the DLL's exports the two compilers agree.
function(vorn_ship_clang_build target)
  get_target_property(name ${target} OUTPUT_NAME)
  set(clang_build ${PROJECT_BINARY_DIR}/clang-build)
  set_target_properties(${target} PROPERTIES
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-DSOURCE_DIR=${PROJECT_SOURCE_DIR};-DBINARY_DIR=${clang_build};-DGENERATOR=${CMAKE_GENERATOR};-DBUILD_TYPE=${CMAKE_BUILD_TYPE};-DTARGET=${target};-DPDB_NAME=${name}.pdb;-DWERROR=${VORN_WERROR};-P;${PROJECT_SOURCE_DIR}/cmake/build_with_clang.cmake;--"
    LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/build_with_clang.cmake;${PROJECT_SOURCE_DIR}/cmake/toolchain-i686-w64-mingw32-clang.cmake;${PROJECT_SOURCE_DIR}/cmake/VornBuildSettings.cmake")
  # The map that vorn_shipped lists is the shipped image's.
  file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  set_target_properties(${target} PROPERTIES VORN_SHIPPED_MAP ${clang_build}/${folder}/${target}.map)
endfunction()
