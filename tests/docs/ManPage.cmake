# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# The manual page against the user's guides: the same keypad table, the same fixed output lines;
# and the page itself formats without a warning.
#   cmake -DMAN_SOURCE=docs/chip8.1.in -DMAN_PAGE=<configured chip8.1>
#         "-DDOCS=docs/using.md;docs/troubleshooting.md" -P ManPage.cmake
file(READ ${MAN_SOURCE} man)
set(guides)
foreach(doc ${DOCS})
  file(READ ${doc} text)
  string(APPEND guides "${text}\n")
endforeach()
set(problems)

# Keyboard key -> keypad entry pairs, in table order. Man page rows: "1|0|2|1|3|2|4|3".
set(man_pairs)
string(REGEX MATCHALL "\n[0-9A-Z](\\|[0-9A-Z])+" rows "${man}")
foreach(row ${rows})
  string(STRIP "${row}" row)
  string(REPLACE "|" ";" cells "${row}")
  list(APPEND man_pairs ${cells})
endforeach()
# Guide rows: "| Q | 4 | | W | 5 | | E | 6 | | R | 7 |".
set(guide_pairs)
string(REGEX MATCHALL "\n\\| [0-9A-Z] \\| [0-9A-F] \\|[^\n]*" rows "${guides}")
foreach(row ${rows})
  string(REGEX MATCHALL "\\| [0-9A-Z] \\| [0-9A-F] " cells "${row}")
  foreach(cell ${cells})
    string(REGEX REPLACE "\\| ([0-9A-Z]) \\| ([0-9A-F]) " "\\1;\\2" cell "${cell}")
    list(APPEND guide_pairs ${cell})
  endforeach()
endforeach()
list(LENGTH man_pairs man_count)
if(NOT man_count EQUAL 32)
  list(APPEND problems "the manual page's keypad table has ${man_count} cells, not 16 key and keypad pairs")
endif()
if(NOT man_pairs STREQUAL guide_pairs)
  list(JOIN man_pairs " " man_shown)
  list(JOIN guide_pairs " " guide_shown)
  list(APPEND problems "the keypad tables differ:\n  manual page: ${man_shown}\n  guides:      ${guide_shown}")
endif()

# What the program prints, as both give it. The page writes "-" as "\-".
string(REPLACE "\\-" "-" man_text "${man}")
foreach(line "ERROR::Context-> Failed to create GLFW window" "X11: The DISPLAY environment variable is missing"
             "GLXBadFBConfig" "MESA_GL_VERSION_OVERRIDE=3.2" "Starting Emulation Cycle..."
             "Current PROGRAM_COUNTER: 512" "Current OPCODE: 0x00E0" "BEEP!" "Starting Loop..."
             "Shutting down application..." "3583 bytes")
  string(FIND "${man_text}" "${line}" in_man)
  string(FIND "${guides}" "${line}" in_guides)
  if(in_man LESS 0 OR in_guides LESS 0)
    list(APPEND problems "\"${line}\" is not in both (manual page ${in_man}, guides ${in_guides})")
  endif()
endforeach()

find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "The manual page is formatted with groff: apt-get install groff-base")
endif()
execute_process(COMMAND ${GROFF} -man -t -ww -z -Tutf8 ${MAN_PAGE} ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR warnings)
  list(APPEND problems "groff reports on the page (${status}): ${warnings}")
endif()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
