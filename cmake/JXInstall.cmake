# What `cmake --install` puts where, in two components, and the Debian packages CPack makes of
# them: "runtime" (the emulator, its demo and its manual page) and "development" (the engine as
# a CMake package and a pkg-config module).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# --- runtime ---------------------------------------------------------------------------------
if(TARGET chip8)
  install(TARGETS chip8 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()
install(FILES ${PROJECT_BINARY_DIR}/roms/demo.ch8
  DESTINATION ${CMAKE_INSTALL_DATADIR}/chip8 COMPONENT runtime)
# The manual page names the demo where this install puts it.
set(CHIP8_MAN_DEMO ${CMAKE_INSTALL_FULL_DATADIR}/chip8/demo.ch8)
configure_file(${PROJECT_SOURCE_DIR}/docs/chip8.1.in ${PROJECT_BINARY_DIR}/chip8.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/chip8.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

# --- development -----------------------------------------------------------------------------
# Consumers write #include "Core/Window.h", so include/JX is the include directory; the loader's
# headers go there too, out of the way of any other glad a system may have.
set(JX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/JX)
set(JX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/JX)

install(TARGETS jx jx_glad EXPORT JXTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${JX_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/Core ${PROJECT_SOURCE_DIR}/engine/include/OpenGL
  DESTINATION ${JX_INSTALL_INCLUDEDIR} COMPONENT development
  FILES_MATCHING PATTERN "*.h")
get_target_property(jx_glad_dir jx_glad BINARY_DIR)
install(DIRECTORY ${jx_glad_dir}/glad/include/
  DESTINATION ${JX_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT JXTargets NAMESPACE JX:: FILE JXTargets.cmake
  DESTINATION ${JX_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/JXConfig.cmake.in
  ${PROJECT_BINARY_DIR}/JXConfig.cmake
  INSTALL_DESTINATION ${JX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/JXConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/JXConfig.cmake ${PROJECT_BINARY_DIR}/JXConfigVersion.cmake
  DESTINATION ${JX_INSTALL_CMAKEDIR} COMPONENT development)

# jx.pc names its prefix, which is known only when installing (`cmake --install --prefix` and
# CPack choose it then), so it is written at install time.
find_package(PkgConfig QUIET)
set(JX_PC_REQUIRES glfw3)
# Debian 12's glm has a pkg-config module; a glm without one is found in the default paths.
if(PKG_CONFIG_FOUND)
  pkg_check_modules(JX_PC_GLM QUIET glm)
  if(JX_PC_GLM_FOUND)
    string(APPEND JX_PC_REQUIRES " glm")
  endif()
endif()
install(CODE "
  set(JX_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(JX_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(JX_PC_INCLUDEDIR \"${JX_INSTALL_INCLUDEDIR}\")
  set(JX_PC_VERSION \"${PROJECT_VERSION}\")
  set(JX_PC_REQUIRES \"${JX_PC_REQUIRES}\")
  set(JX_PC_LIBS \"${CMAKE_DL_LIBS}\")
  if(JX_PC_LIBS)
    set(JX_PC_LIBS \"-l\${JX_PC_LIBS}\")
  endif()
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/jx.pc.in\" \"${PROJECT_BINARY_DIR}/jx.pc\" @ONLY)
" COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/jx.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The API reference, where Debian keeps a package's documentation (JX_BUILD_DOCS).
if(TARGET jx_docs)
  install(DIRECTORY ${JX_DOCS_OUTPUT_DIR}/html/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libjx-dev/html COMPONENT development)
endif()

# --- Debian packages (./package.sh) ----------------------------------------------------------
# Only for the project built on its own: an outer project's packages are its own business.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chip8)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Chip8 developers")
set(CPACK_PACKAGE_CONTACT "Chip8 developers <chip8@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CHIP-8 interpreter for Linux desktops")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME chip8)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION games)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "CHIP-8 interpreter for Linux desktops
 Runs CHIP-8 program images in a window (OpenGL 3.3 over GLFW), with the
 sixteen-key keypad on the left-hand block of the keyboard. Includes a demo
 program and the chip8(1) manual page.")
# The libraries the program links are found by dpkg-shlibdeps. GLFW opens libGL and the Mesa
# driver only at run time, so those are stated: without them no window opens.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libgl1, libgl1-mesa-dri")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libjx-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libglfw3-dev, libglm-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "pkg-config | pkgconf, cmake")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "JX, a small 2D engine over GLFW and OpenGL 3.3 (development files)
 Static library, headers, the CMake package JX (target JX::jx) and the
 pkg-config module jx of the engine the chip8 interpreter is built on:
 window, input, shaders, textures, vertex arrays, render targets, canvases.")

include(CPack)
