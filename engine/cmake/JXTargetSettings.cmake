# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# The settings every target of the tree is built with, in one place: the engine includes this
# file when it is added alone, and the whole tree uses the same function.
#
#   jx_target_settings(<target> [STRICT | THIRD_PARTY])
#
# - The C++ standard: 17, as a target property, so that the compile database names -std=c++17
#   for clang-tidy and clangd (a compile feature alone adds no flag where the compiler's
#   default already meets it). A parent's CMAKE_CXX_STANDARD wins where it asks for a later one.
# - Warnings: -Wall -Wextra; STRICT adds the set a strict user build turns on, and a few more,
#   for the engine, whose headers such builds include; THIRD_PARTY (generated code) gets none.
#   JX_WERROR makes them errors. Without it a parent's CMAKE_COMPILE_WARNING_AS_ERROR still
#   applies, and `cmake --compile-no-warning-as-error` turns both off.
# - JX_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer, compiling and linking.
include_guard(GLOBAL)

# Also given to programs built outside the tree against it (the consumer tests).
set(JX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

set(JX_STRICT_WARNINGS
  -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wdouble-promotion
  -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual -Wimplicit-fallthrough -Wformat=2
  $<$<CXX_COMPILER_ID:Clang>:-Wshadow-all>)

function(jx_target_settings target)
  cmake_parse_arguments(ARG "STRICT;THIRD_PARTY" "" "" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR (ARG_STRICT AND ARG_THIRD_PARTY))
    message(FATAL_ERROR "jx_target_settings(<target> [STRICT | THIRD_PARTY]): ${ARGN}")
  endif()

  set(standard 17)
  if(DEFINED CMAKE_CXX_STANDARD AND CMAKE_CXX_STANDARD MATCHES "^(20|23|26)$")
    set(standard ${CMAKE_CXX_STANDARD})
  endif()
  set(extensions OFF)
  if(DEFINED CMAKE_CXX_EXTENSIONS)
    set(extensions ${CMAKE_CXX_EXTENSIONS})
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_STANDARD ${standard} CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS ${extensions})

  if(NOT ARG_THIRD_PARTY)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(ARG_STRICT)
      target_compile_options(${target} PRIVATE ${JX_STRICT_WARNINGS})
    endif()
    if(JX_WERROR)
      set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
    endif()
  endif()

  if(JX_SANITIZE)
    target_compile_options(${target} PRIVATE ${JX_SANITIZER_FLAGS})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      target_link_options(${target} PRIVATE ${JX_SANITIZER_FLAGS})
    endif()
  endif()
endfunction()
