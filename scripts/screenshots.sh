#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Makes the README's pictures from the real programs under Xvfb: docs/demo.png (the emulator
# on the bundled demo) and docs/showcase.png (the engine example). Run it again when the look
# changes: ./scripts/screenshots.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ -z "${SCREENSHOTS_UNDER_XVFB:-}" ]; then
  install_missing "${RUN_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"
  installs_done
  build_release
  build_preset release --target jx_showcase >/dev/null
  mkdir -p "$ROOT/build/screenshots"
  cc -O2 -Wall -Wextra -isystem /usr/include/stb "$ROOT/tools/xgrab.c" -o "$ROOT/build/screenshots/xgrab" -lX11 -lm
  SCREENSHOTS_UNDER_XVFB=1 exec "${XVFB[@]}" "$0" "$@"
fi

RELEASE="$ROOT/build/release"
GRAB="$ROOT/build/screenshots/xgrab"

# shot <png> <seconds to run first> <program> [args...]: starts the program, lets it run, then
# saves its window.
shot() {
  local png="$1" seconds="$2"
  shift 2
  "$@" >/dev/null &
  local pid=$!
  sleep "$seconds"
  local status=0
  "$GRAB" "$pid" "$png" 10 || status=$?
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$status" -eq 0 ] && echo "wrote $png ($(stat -c %s "$png") bytes)"
  return "$status"
}

shot "$ROOT/docs/demo.png" 2 "$RELEASE/chip8" "$RELEASE/roms/demo.ch8"
shot "$ROOT/docs/showcase.png" 3 "$RELEASE/examples/showcase/jx_showcase"
