# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Fails when the engine's library defines a global symbol outside namespace JX that a program
# linking it could define as well: a strong definition of a function or variable. Weak ones (the
# inline functions and templates of the standard library and glm that every unit may emit) are
# merged by the linker and never clash.
#   cmake -DNM=<nm> -DCXXFILT=<c++filt> -DLIBRARY=<libjx.a> -P Symbols.cmake
execute_process(COMMAND ${NM} --defined-only -g ${LIBRARY}
  RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${NM} failed on ${LIBRARY} (${status}): ${errors}")
endif()

# Mangled names in JX: functions and variables (N2JX, NK2JX for const members), and the
# vtables, type information, thunks and guards of its classes.
set(in_jx "^_Z(TV|TI|TS|TT|GVZ?|Thn?[0-9]+_|Tvn?[0-9]+_n?[0-9]+_)?N[rVK]*2JX")
string(REPLACE "\n" ";" lines "${listing}")
set(foreign)
set(strong 0)
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; strong definitions are types T, D, B, R, G, S and C.
  if(line MATCHES "^[0-9a-f]+ [TDBRGSC] (.+)$")
    set(name ${CMAKE_MATCH_1})
    # AddressSanitizer's own records, global with clang 19: the flag that registers a unit's
    # globals, and an indicator for each instrumented global, named after it.
    if(name STREQUAL "___asan_globals_registered")
      continue()
    endif()
    string(REGEX REPLACE "^__odr_asan_gen_" "" name "${name}")
    math(EXPR strong "${strong} + 1")
    if(NOT name MATCHES "${in_jx}")
      list(APPEND foreign ${name})
    endif()
  endif()
endforeach()

if(strong EQUAL 0)
  message(FATAL_ERROR "No strong definitions read from ${LIBRARY}: is it the engine's library?\n${listing}")
endif()
if(foreign)
  execute_process(COMMAND ${CXXFILT} ${foreign} OUTPUT_VARIABLE names)
  list(LENGTH foreign count)
  message(FATAL_ERROR "${LIBRARY} defines ${count} global symbols outside namespace JX:\n${names}")
endif()
message(STATUS "${strong} strong definitions, all in namespace JX")
