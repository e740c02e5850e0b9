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
    LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/build_with_clang.cmake;${PROJECT_SOURCE_DIR}/cmake/toolchain-i686-w64-mingw32-clang.cmake;${PROJECT_SOURCE_DIR}/cmake/VornClangDll.cmake")
  # The map that vorn_shipped lists is the shipped image's.
  file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  set_target_properties(${target} PROPERTIES VORN_SHIPPED_MAP ${clang_build}/${folder}/${target}.map)
endfunction()
