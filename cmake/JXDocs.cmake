# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# The engine's API reference (option JX_BUILD_DOCS): target `jx_docs` (also `docs` when the
# project is built on its own, a name an outer project may well use), built with ALL, HTML in
# <build>/docs/html. Doxygen stops the build on any warning, so an undocumented public
# declaration fails it.
find_package(Doxygen 1.9 REQUIRED doxygen)

# Debian 12's doxygen (1.9.4) spells the switch HTML_TIMESTAMP; from 1.9.7 on it is TIMESTAMP,
# and the old name is reported as obsolete, which fails the build like any other warning.
if(DOXYGEN_VERSION VERSION_LESS 1.9.7)
  set(JX_DOXYGEN_TIMESTAMP_TAG HTML_TIMESTAMP)
else()
  set(JX_DOXYGEN_TIMESTAMP_TAG TIMESTAMP)
endif()

set(JX_DOCS_OUTPUT_DIR ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${JX_DOCS_OUTPUT_DIR}/Doxyfile @ONLY)

# The engine's public headers, as the engine lists them.
get_target_property(jx_docs_headers jx SOURCES)
list(FILTER jx_docs_headers INCLUDE REGEX "^include/")
list(TRANSFORM jx_docs_headers PREPEND ${PROJECT_SOURCE_DIR}/engine/ OUTPUT_VARIABLE JX_DOCS_INPUTS)
list(APPEND JX_DOCS_INPUTS ${PROJECT_SOURCE_DIR}/docs/api.md ${PROJECT_SOURCE_DIR}/docs/getting_started.md
  ${PROJECT_SOURCE_DIR}/examples/first_program/first_program.cpp
  ${PROJECT_SOURCE_DIR}/examples/first_program/CMakeLists.txt ${JX_DOCS_OUTPUT_DIR}/Doxyfile)

# Pages of a header that has since gone would linger, so every run starts from nothing. The
# stamp is written only after a run without warnings: a failed run is made again next build.
add_custom_command(
  OUTPUT ${JX_DOCS_OUTPUT_DIR}/html.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${JX_DOCS_OUTPUT_DIR}/html ${JX_DOCS_OUTPUT_DIR}/html.stamp
  COMMAND Doxygen::doxygen ${JX_DOCS_OUTPUT_DIR}/Doxyfile
  COMMAND ${CMAKE_COMMAND} -E touch ${JX_DOCS_OUTPUT_DIR}/html.stamp
  DEPENDS ${JX_DOCS_INPUTS}
  WORKING_DIRECTORY ${JX_DOCS_OUTPUT_DIR}
  COMMENT "Generating the engine's API reference with Doxygen"
  VERBATIM)
add_custom_target(jx_docs ALL DEPENDS ${JX_DOCS_OUTPUT_DIR}/html.stamp)
if(PROJECT_IS_TOP_LEVEL)
  add_custom_target(docs DEPENDS jx_docs)
endif()
