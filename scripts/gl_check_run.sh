#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Run by ./test.sh under an X server on the JX_GL_CHECK build:
#   gl_check_run.sh <build dir>
# The engine example for 120 frames and the emulator on the bundled demo for three seconds;
# each must run as it does without the checks and log no GL error (nor any other warning or
# error) on the way.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
failed=0

if cmake -DSHOWCASE="$build/examples/showcase/jx_showcase" -DFRAMES=120 -P "$root/examples/SmokeTest.cmake"; then
  echo "jx_showcase: 120 frames, no GL error"
else
  failed=1
fi

# Only the engine's log lines ("LEVEL::Name-> ...") are kept: three seconds of the instruction
# trace are tens of megabytes.
log="$build/chip8-gl-check.log"
set +e
timeout 3 "$build/chip8" "$build/roms/demo.ch8" | grep -a -e '::' > "$log"
status=${PIPESTATUS[0]}
set -e
# Creating the window asks the library for each default entry before making it, with one
# warning each; those lines are expected.
problems="$(grep -a -e 'WARNING::' -e 'ERROR::' "$log" | grep -a -v 'WARNING::ObjectLibrary-> Object Default[A-Za-z]* could not be found' || true)"
if [ "$status" -ne 124 ]; then
  echo "chip8 ended with status $status before it was stopped; its log: $log"
  failed=1
elif ! grep -a -q 'Starting Loop' "$log"; then
  echo "chip8 never reached its main loop; its log: $log"
  failed=1
elif [ -n "$problems" ]; then
  echo "chip8 logged warnings or errors (log: $log):"
  echo "$problems"
  failed=1
else
  echo "chip8: the demo for 3 s, no GL error"
fi
exit "$failed"
