# Installs the library, its headers, a CMake package and a pkg-config file, so
# that another project can find_package(kelvo) and link kelvo::graphics, or
# build with $(pkg-config --cflags --libs kelvo).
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

# A pkg-config file, for builds without CMake (kelvo.pc.in). The libraries are
# static archives only, so whatever they link goes in Requires and Libs rather
# than the .private fields: a plain `pkg-config --libs kelvo` must name it all.
# The prefix is filled in when installing, so `cmake --install --prefix P`
# gets P; the rest is known now.
set(KELVO_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(KELVO_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(KELVO_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
if(WIN32)
  # As graphics/CMakeLists.txt links them.
  set(KELVO_PC_REQUIRES "")
  set(KELVO_PC_CFLAGS "-I\${includedir}")
  set(KELVO_PC_LIBS "-L\${libdir} -lgraphics -lkernel32 -luser32 -lgdi32 -lshell32 -lole32 -lwindowscodecs \${cxx_runtime}")
  # As cmake/mingw-w64.cmake links every program: -static, since the static
  # C++ runtime alone still needs the threads library's DLL beside the .exe.
  set(KELVO_PC_CXX_RUNTIME "")
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(KELVO_PC_CXX_RUNTIME "-static")
  endif()
else()
  # As platform/ links them: Threads, X11 with Xext and xcb (display/), FreeType
  # and fontconfig (gdi/text/), the dynamic loader (console/); libpng,
  # libjpeg and giflib (graphics/image/; giflib has no .pc file). X11's own .pc
  # files are used where this machine has them; CMake found X11 without them.
  set(KELVO_PC_REQUIRES "freetype2 fontconfig libpng libjpeg")
  set(x11_libs "")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(KELVO_PC_X11 QUIET x11 xext xcb)
  if(KELVO_PC_X11_FOUND)
    string(APPEND KELVO_PC_REQUIRES " x11 xext xcb")
  else()
    set(x11_libs " -lX11 -lXext -lxcb")
  endif()
  set(KELVO_PC_CFLAGS "-I\${includedir} -I\${includedir}/kelvo/platform")
  set(KELVO_PC_LIBS "-L\${libdir} -lgraphics -lkelvo_platform${x11_libs} -lgif")
  foreach(lib IN LISTS CMAKE_DL_LIBS)
    string(APPEND KELVO_PC_LIBS " -l${lib}")
  endforeach()
  string(APPEND KELVO_PC_LIBS " -pthread \${cxx_runtime}")
  # The same choice as platform/CMakeLists.txt makes for CMake programs.
  if(KELVO_STATIC_CXX_RUNTIME AND NOT KELVO_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(KELVO_PC_CXX_RUNTIME "-static-libstdc++ -static-libgcc")
  else()
    set(KELVO_PC_CXX_RUNTIME "")
  endif()
  # A sanitizer build's archives call into the sanitizer's runtime.
  if(KELVO_SANITIZE)
    string(APPEND KELVO_PC_LIBS " -fsanitize=${KELVO_SANITIZE}")
  endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/kelvo.pc.in ${PROJECT_BINARY_DIR}/kelvo.pc.install @ONLY)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(pc_destination "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
else()
  set(pc_destination "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
# One file for each prefix: installs of one build into two prefixes may run at once.
install(CODE "
  string(MD5 kelvo_prefix_hash \"\${CMAKE_INSTALL_PREFIX}\")
  set(kelvo_pc \"${PROJECT_BINARY_DIR}/pkgconfig/\${kelvo_prefix_hash}/kelvo.pc\")
  configure_file(\"${PROJECT_BINARY_DIR}/kelvo.pc.install\" \"\${kelvo_pc}\" @ONLY)
  file(INSTALL \"\${kelvo_pc}\" DESTINATION \"${pc_destination}\")")
