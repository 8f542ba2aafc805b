# Installs the library, its headers and a CMake package, so that another
# project can find_package(kelvo) and link kelvo::graphics.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KELVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelvo)
set(kelvo_install_targets graphics)
if(NOT WIN32)
  list(APPEND kelvo_install_targets kelvo_platform)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvo/platform FILES_MATCHING PATTERN "*.h")
endif()
install(TARGETS ${kelvo_install_targets} EXPORT kelvoTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/graphics/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/graphics FILES_MATCHING PATTERN "*.h")
install(EXPORT kelvoTargets NAMESPACE kelvo:: DESTINATION ${KELVO_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kelvoConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/kelvoConfig.cmake INSTALL_DESTINATION ${KELVO_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kelvoConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kelvoConfig.cmake ${PROJECT_BINARY_DIR}/kelvoConfigVersion.cmake
        DESTINATION ${KELVO_CMAKE_DIR})
