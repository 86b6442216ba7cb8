# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Writes every OpenGL function glad's header declares a pointer for, one JXTEST_GL_FUNCTION(name)
# a line, in the header's order: the functions the call recorder spies on (GlSupport.cpp) and the
# lifetime fuzz target clears. Made from the loader the engine builds, it cannot fall behind it.
#   cmake -DHEADER=<build>/engine/glad/include/glad/gl.h -DOUTPUT=<GlFunctions.inc> -P GlFunctionList.cmake
file(STRINGS ${HEADER} declarations REGEX "PROC glad_gl[A-Za-z0-9_]+;")
set(lines "// Generated from ${HEADER} by GlFunctionList.cmake.\n")
set(count 0)
foreach(declaration IN LISTS declarations)
  string(REGEX MATCH "glad_(gl[A-Za-z0-9_]+);" match "${declaration}")
  string(APPEND lines "JXTEST_GL_FUNCTION(${CMAKE_MATCH_1})\n")
  math(EXPR count "${count} + 1")
endforeach()
# An OpenGL 3.3 core loader has a few hundred; none means glad's header reads differently now.
if(count LESS 100)
  message(FATAL_ERROR "${HEADER} declares ${count} function pointers (PROC glad_gl...;), too few for OpenGL 3.3 core")
endif()
file(WRITE ${OUTPUT} "${lines}")
