# SPDX-License-Identifier: MIT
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

include(ExternalProject)

# vorn_ship_clang_build(TARGET): TARGET is also built by clang and lld, as a step of its own
# (the target TARGET_clang, an ExternalProject): a build of this project with
# toolchain-i686-w64-mingw32-clang.cmake in clang-build/ of this build folder, that builds
# TARGET alone. Its ninja runs at every build and does only what a change asks of it. Once
# GCC has linked TARGET, the GCC image goes to gcc-link/ of this build folder and the clang
# image, with its PDB and DWARF file, takes its place, so that $<TARGET_FILE:TARGET> is
# the image that ships and that the tests load; the import library stays GCC's. A new
# clang image links TARGET again. Only for code that links none of libstdc++ (see the
# clang toolchain file): across the DLL's exports the two compilers agree.
function(vorn_ship_clang_build target)
  get_target_property(name ${target} OUTPUT_NAME)
  set(clang_build ${PROJECT_BINARY_DIR}/clang-build)
  set(clang_image ${clang_build}/bin/${name}.dll)
  set(gcc_image ${PROJECT_BINARY_DIR}/gcc-link/${name}.dll)
  ExternalProject_Add(${target}_clang
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${clang_build}
    PREFIX ${PROJECT_BINARY_DIR}/clang-build-steps
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-i686-w64-mingw32-clang.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_DEMO=OFF
               -DVORN_BUILD_NOTIFIER=OFF -DVORN_BUILD_BENCH=OFF -DVORN_INSTALL=OFF
               -DVORN_WERROR=${VORN_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${target}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${clang_image} ${clang_build}/bin/${name}.pdb ${clang_image}.debug
    INSTALL_COMMAND "")
  add_dependencies(${target} ${target}_clang)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${clang_image})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/gcc-link
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${gcc_image}
    COMMAND ${CMAKE_COMMAND} -E copy ${clang_image} ${clang_build}/bin/${name}.pdb
            ${clang_image}.debug $<TARGET_FILE_DIR:${target}>
    COMMENT "Shipping the clang build of ${target} in place of GCC's"
    VERBATIM)
  set_target_properties(${target} PROPERTIES VORN_GCC_IMAGE ${gcc_image})
  # The map that vorn_shipped lists is the shipped image's.
  file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  set_target_properties(${target} PROPERTIES VORN_SHIPPED_MAP ${clang_build}/${folder}/${target}.map)
endfunction()
