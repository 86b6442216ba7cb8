# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Compiles UserCode.cpp, which includes every public header of the engine, the way a program
# with strict warnings sees them: through -I, as pkg-config gives them (so the compiler does not
# treat them as system headers), warnings as errors, in C++17 and C++20, with each compiler given.
# The engine's GL loader, <glad/gl.h>, is found in GLAD_INCLUDE_DIR, as the installed one is
# beside the engine's headers; GLFW's header where the system has it.
#   cmake -DINCLUDE_DIR=<engine/include> -DGLAD_INCLUDE_DIR=<dir of glad/gl.h> -DUNIT=<UserCode.cpp>
#         -DWORK=<scratch dir> -DCOMPILERS=<c++ compiler>[;<another>...] -P PublicHeaders.cmake
set(warnings -Werror -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB headers RELATIVE ${INCLUDE_DIR} ${INCLUDE_DIR}/*/*.h)
list(SORT headers)
list(LENGTH headers count)
if(count EQUAL 0)
  message(FATAL_ERROR "No public headers under ${INCLUDE_DIR}")
endif()
set(includes "")
foreach(header IN LISTS headers)
  string(APPEND includes "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK}/AllHeaders.h "#pragma once\n${includes}")

foreach(compiler IN LISTS COMPILERS)
  execute_process(COMMAND ${compiler} --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${compiler} does not run")
  endif()
  string(REGEX MATCH "^[^\n]*" version "${version}")
  set(flags ${warnings})
  # clang's -Wshadow leaves out constructor parameters named like members; -Wshadow-all has them.
  if(version MATCHES "clang")
    list(APPEND flags -Wshadow-all)
  endif()
  foreach(standard 17 20)
    execute_process(
      COMMAND ${compiler} -std=c++${standard} -fsyntax-only ${flags} -I${INCLUDE_DIR} -I${GLAD_INCLUDE_DIR} -I${WORK} ${UNIT}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status STREQUAL "0")
      message(FATAL_ERROR "${version}, C++${standard}, ${flags}:\n${out}${err}")
    endif()
    message(STATUS "${count} public headers clean: ${version}, C++${standard}")
  endforeach()
endforeach()
