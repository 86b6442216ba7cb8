# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# The first lines of a test script (cmake -P) that opens windows:
#   include(<this file>)
#   if(JX_NO_DISPLAY)
#     return()
#   endif()
# Without a display it says so in the line ctest counts as a skip (jx_display_script_test), or,
# given -DJX_REQUIRE_DISPLAY=ON, fails.
set(JX_NO_DISPLAY OFF)
if("$ENV{DISPLAY}" STREQUAL "")
  if(JX_REQUIRE_DISPLAY)
    message(FATAL_ERROR "No display: DISPLAY is not set. This test opens windows: run it under an X server (xvfb-run).")
  endif()
  message(STATUS "Skipped: no display (DISPLAY is not set)")
  set(JX_NO_DISPLAY ON)
endif()
