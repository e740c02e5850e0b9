# SPDX-License-Identifier: MIT
# The shipped images' symbols: DWARF in a file of their own, and a PDB where clang builds.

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

# vorn_gnu_pdb(TARGET): a GCC-built TARGET gets a PDB beside it from GNU ld (binutils 2.40
# and later), named by file name alone in the image's CodeView debug directory entry. GCC
# emits no CodeView, so it holds the image's public symbols and sections, not its lines:
# a Windows debugger names each function of a stack, and the DWARF file has the lines, for
# gdb. Without the linker plugin, whose temporary file the PDB would name, and with its time
# stamp cleared, a rebuild in the same folder makes the same PDB. Call vorn_separate_symbols
# after it.
function(vorn_gnu_pdb target)
  if(NOT DEFINED CACHE{VORN_GNU_LD_PDB})
    execute_process(COMMAND ${CMAKE_LINKER} --help OUTPUT_VARIABLE help ERROR_QUIET)
    string(FIND "${help}" "--pdb" at)
    if(at GREATER_EQUAL 0)
      set(VORN_GNU_LD_PDB ON CACHE INTERNAL "GNU ld writes PDBs")
    else()
      set(VORN_GNU_LD_PDB OFF CACHE INTERNAL "GNU ld writes PDBs")
    endif()
  endif()
  if(NOT VORN_GNU_LD_PDB)
    message(WARNING "${CMAKE_LINKER} writes no PDB (binutils 2.40 does): ${target} ships without one")
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  target_link_options(${target} PRIVATE -fno-use-linker-plugin
                      -Wl,--pdb=$<TARGET_FILE_DIR:${target}>/${name}.pdb)
  # GNU ld also stamps the PDB with the link's time, which nothing matches it by.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VORN_PERL} ${PROJECT_SOURCE_DIR}/cmake/pdb_clear_stamp.pl
            $<TARGET_FILE_DIR:${target}>/${name}.pdb
    VERBATIM)
endfunction()
