# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Runs the showcase for a number of frames and fails unless it exits with status 0 and logs no
# warning or error. Creating the window always logs one warning per default library entry (the
# library is asked for each before creating it); those three lines are expected and removed.
#   cmake -DSHOWCASE=<executable> -DFRAMES=<n> [-DJX_REQUIRE_DISPLAY=ON] -P SmokeTest.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../tests/support/DisplayCheck.cmake)
if(JX_NO_DISPLAY)
  return()
endif()
execute_process(
  COMMAND ${SHOWCASE} --frames ${FRAMES}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 90)

set(remaining "${output}")
foreach(entry DefaultVertexArray DefaultTexturedShader DefaultColoredShader)
  string(REGEX REPLACE "[^\n]*WARNING::ObjectLibrary-> Object ${entry} could not be found in the library![^\n]*\n" ""
         remaining "${remaining}")
endforeach()

set(problems)
if(NOT status STREQUAL "0")
  list(APPEND problems "exit status ${status}")
endif()
if(remaining MATCHES "WARNING::|ERROR::")
  list(APPEND problems "a warning or error was logged")
endif()
if(NOT output MATCHES "INFO::Showcase-> Closing")
  list(APPEND problems "the program did not reach its shutdown")
endif()

if(problems)
  message("--- standard output ---\n${output}\n--- standard error ---\n${errors}")
  list(JOIN problems "; " text)
  message(FATAL_ERROR "The showcase failed: ${text}")
endif()
