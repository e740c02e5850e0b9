# SPDX-License-Identifier: MIT
# cmake --install: the headers, VornService.dll with its import library, the import
# library of Vorn.dll, vorn-notify, the store simulator with its scenarios, the bindings
# for other languages and a package config for find_package(VornService).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(vorn_headers PROPERTIES EXPORT_NAME headers)
install(TARGETS VornService vorn_headers vorn_import EXPORT VornServiceTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/VornService.h include/VornServiceWrappers.h include/Vorn.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# What each toolchain links with: the .def of the export table, the MSVC-format import
# library of the C interface, and the mingw import library under the name that
# `-static -lVornService` finds (ld skips .dll.a files under -static).
install(FILES dll/VornService.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES $<TARGET_LINKER_FILE:VornService> DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RENAME libVornService.a)
if(VORN_MSVC_IMPORT_LIB)
  install(FILES ${VORN_MSVC_IMPORT_LIB} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
install(FILES ${PROJECT_BINARY_DIR}/include/libVorn.a DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The toolchain file that host projects configure with, and the scripts with which it runs
# their programs under Wine.
install(FILES cmake/toolchain-i686-w64-mingw32.cmake DESTINATION ${CMAKE_INSTALL_DATADIR}/VornService)
install(PROGRAMS cmake/wine-run.sh cmake/wine-prefix.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/VornService)
# The notifier and slot doctor, which starts beside nothing.
if(TARGET vorn-notify)
  install(TARGETS vorn-notify RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The reference host, as a program beside the DLL and as the source that builds it alone.
if(TARGET vorn-reference-host)
  install(TARGETS vorn-reference-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES examples/reference-host/CMakeLists.txt examples/reference-host/main.cpp
              examples/reference-host/reference_host.cpp examples/reference-host/reference_host.h
              examples/reference-host/outcome_text.cpp examples/reference-host/outcome_text.h
              examples/reference-host/resource.h examples/reference-host/reference-host.rc
              examples/reference-host/reference-host.manifest
        DESTINATION ${CMAKE_INSTALL_DATADIR}/VornService/examples/reference-host)
# The store simulator, its control header and its scenarios: never in bin/, so that
# nobody ships it by mistake.
if(TARGET vorn_simulator)
  set(simulator_dir ${CMAKE_INSTALL_DATADIR}/VornService/simulator)
  install(TARGETS vorn_simulator EXPORT VornServiceTargets
    RUNTIME DESTINATION ${simulator_dir}
    ARCHIVE DESTINATION ${simulator_dir})
  if(VORN_SIMULATOR_MSVC_IMPORT_LIB)
    install(FILES ${VORN_SIMULATOR_MSVC_IMPORT_LIB} DESTINATION ${simulator_dir})
  endif()
  # VornStandin.h: the control's names of 1.1, kept through 1.x.
  install(FILES tools/simulator/include/VornSimulator.h tools/simulator/include/VornStandin.h
                tools/simulator/include/sample_offer.h
          DESTINATION ${simulator_dir})
  install(FILES ${VORN_SCENARIO_FILES} DESTINATION ${simulator_dir}/scenarios)
  # The example hosts, in C and through each binding, to build against the installed
  # files and run the scenarios with.
  install(FILES examples/c-host/offer.c examples/pascal-host/offer.pas examples/node-host/offer.js
                examples/csharp-host/Offer.cs
          DESTINATION ${CMAKE_INSTALL_DATADIR}/VornService/examples)
endif()
# The bindings for C#, Pascal and Node, and the table of the C exports they are held to.
install(FILES bindings/VornService.cs bindings/VornService.pas bindings/signatures.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/VornService/bindings)
install(FILES bindings/vorn-service/package.json bindings/vorn-service/index.js
        DESTINATION ${CMAKE_INSTALL_DATADIR}/VornService/bindings/vorn-service)
# With the shared runtime, its DLLs go beside VornService.dll: a host ships them too.
if(VORN_SHARED_RUNTIME)
  install(FILES ${VORN_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The licence and the notices of what the binaries hold of others.
install(FILES LICENSE ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/VornService)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/VornService)
install(EXPORT VornServiceTargets NAMESPACE VornService:: DESTINATION ${config_dir})
configure_package_config_file(cmake/VornServiceConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VornServiceConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VornServiceConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VornServiceConfig.cmake
              ${PROJECT_BINARY_DIR}/VornServiceConfigVersion.cmake
        DESTINATION ${config_dir})
