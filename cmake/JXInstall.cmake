# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# What `cmake --install` puts where, in two components, and the Debian packages CPack makes of
# them: "runtime" (the emulator, its demo, its manual page and its desktop entry, file type, icon
# and AppStream metadata) and "development" (the engine as a CMake package and a pkg-config module).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Files installed compressed (the manual page, the changelog), as Debian ships them: gzip -9n,
# which leaves the file's name and time out of the result, so equal inputs give equal bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(JX_GZIP_DIR ${PROJECT_BINARY_DIR}/gzipped)
# jx_gzip(<source> <name>): ${JX_GZIP_DIR}/<name>.gz, built with the default target.
function(jx_gzip source name)
  set(output ${JX_GZIP_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${JX_GZIP_DIR}/${name}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${JX_GZIP_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(jx_gzip_${name} ALL DEPENDS ${output})
endfunction()

# strip as Debian's packaging tools use it, for `cmake --install --strip` and the packages:
# besides the symbols (executables) or the debugging data (static libraries), the compiler's
# .comment and .note sections go, and archive members get no time or owner.
# jx_install_strip(<component> <installed path relative to the prefix> [ARCHIVE])
function(jx_install_strip component path)
  if(NOT CMAKE_STRIP)
    return()
  endif()
  set(args --remove-section=.comment --remove-section=.note)
  if(ARGN STREQUAL "ARCHIVE")
    list(APPEND args --strip-debug --enable-deterministic-archives)
  endif()
  list(JOIN args " " args)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" ${args} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${path}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
endfunction()

# copyright and changelog.gz in share/doc/<package>, and the package's lintian overrides if it
# has any: what Debian expects of every package.
function(jx_install_package_docs component package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${JX_GZIP_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  if(EXISTS ${PROJECT_SOURCE_DIR}/packaging/lintian/${package})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/${package}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
  endif()
endfunction()

# Both packages carry the changelog.
jx_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)

# --- runtime ---------------------------------------------------------------------------------
# The emulator's files, when it is built (inside another project only if the parent asks).
if(TARGET chip8)
  install(TARGETS chip8 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  jx_install_strip(runtime ${CMAKE_INSTALL_BINDIR}/chip8)
  install(FILES ${PROJECT_BINARY_DIR}/roms/demo.ch8
    DESTINATION ${CMAKE_INSTALL_DATADIR}/chip8 COMPONENT runtime)
  include(Chip8Desktop)
  # The manual page names the demo and the desktop entry's files where this install puts them.
  set(CHIP8_MAN_DEMO ${CMAKE_INSTALL_FULL_DATADIR}/chip8/demo.ch8)
  set(CHIP8_MAN_LAUNCHER ${CMAKE_INSTALL_FULL_LIBEXECDIR}/chip8/chip8-launcher)
  set(CHIP8_MAN_ENTRY ${CMAKE_INSTALL_FULL_DATADIR}/applications/${CHIP8_APP_ID}.desktop)
  set(CHIP8_MAN_DIAGNOSTICS ${CMAKE_INSTALL_FULL_DATADIR}/chip8/chip8-diagnostics.sed)
  configure_file(${PROJECT_SOURCE_DIR}/docs/chip8.1.in ${PROJECT_BINARY_DIR}/chip8.1 @ONLY)
  jx_gzip(${PROJECT_BINARY_DIR}/chip8.1 chip8.1)
  install(FILES ${JX_GZIP_DIR}/chip8.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  jx_install_package_docs(runtime chip8)
endif()

# --- development -----------------------------------------------------------------------------
# Consumers write #include "Core/Window.h", so include/JX is the include directory; the loader's
# <glad/gl.h> goes there too, out of the way of any other glad a system may have. Nothing else
# does: a header there that another package also installs (as glad's KHR/khrplatform.h, which
# libgl-dev has) would come first for every program given -I.../include/JX.
set(JX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/JX)
set(JX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/JX)

install(TARGETS jx jx_glad EXPORT JXTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${JX_INSTALL_INCLUDEDIR})
foreach(lib jx jx_glad)
  jx_install_strip(development ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${lib}> ARCHIVE)
endforeach()
jx_install_package_docs(development libjx-dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/Core ${PROJECT_SOURCE_DIR}/engine/include/OpenGL
  DESTINATION ${JX_INSTALL_INCLUDEDIR} COMPONENT development
  FILES_MATCHING PATTERN "*.h")
get_target_property(jx_glad_dir jx_glad BINARY_DIR)
install(DIRECTORY ${jx_glad_dir}/glad/include/glad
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

# The library users' guide, beside the examples it refers to.
install(FILES ${PROJECT_SOURCE_DIR}/docs/engine.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libjx-dev COMPONENT development)

# The example programs as they stand in the tree, each with a CMakeLists.txt that builds it
# against the installed engine.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/first_program ${PROJECT_SOURCE_DIR}/examples/showcase
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libjx-dev/examples COMPONENT development)

# The API reference, where Debian keeps a package's documentation (JX_BUILD_DOCS).
if(TARGET jx_docs)
  install(DIRECTORY ${JX_DOCS_OUTPUT_DIR}/html/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libjx-dev/html COMPONENT development)
  # Registered with doc-base, so documentation browsers list it; it names the installed paths.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/libjx-dev.doc-base.in
    ${PROJECT_BINARY_DIR}/libjx-dev.doc-base @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/libjx-dev.doc-base
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME libjx-dev.libjx-dev-reference
    COMPONENT development)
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
# No mailbox exists for the project yet: the reserved .invalid domain says so.
set(CPACK_PACKAGE_CONTACT "Chip8 developers <nobody@chip8.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The same bytes from the same sources: xz keeps no time stamps (gzip's header does), CPack takes
# every member's time from SOURCE_DATE_EPOCH (./package.sh sets it), and directories get fixed
# permissions whatever the umask.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Each description's first line is the package's synopsis (no CPACK_PACKAGE_DESCRIPTION_SUMMARY,
# which CPack would put in front of both).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME chip8)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION otherosfs)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "interpreter for 1970s CHIP-8 programs, in an OpenGL window
Loads a CHIP-8 program image and runs it in a window (OpenGL 3.3 over GLFW),
with the sixteen-key keypad on the left-hand block of the keyboard. Includes
a demo program, the chip8(1) manual page, and a menu entry that opens
CHIP-8 program images (*.ch8) from the desktop.")
# The libraries the program links are found by dpkg-shlibdeps. GLFW opens libGL and the Mesa
# driver only at run time, so those are stated: without them no window opens.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libgl1, libgl1-mesa-dri")
# notify-send, with which the desktop entry's launcher reports a launch that failed; without it
# the session's log alone has the reason.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "libnotify-bin")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libjx-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SOURCE chip8)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# libgl-dev: the loader's header includes <KHR/khrplatform.h>, which it ships.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libglfw3-dev, libglm-dev, libgl-dev")
# pkgconf: pkg-config itself is only a transitional package of it in Debian 13.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "pkgconf, cmake")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "JX, a small 2D engine over GLFW and OpenGL 3.3 (development files)
Static library, headers, the CMake package JX (target JX::jx) and the
pkg-config module jx of the engine the chip8 interpreter is built on:
window, input, shaders, textures, vertex arrays, render targets, canvases.")

include(CPack)
