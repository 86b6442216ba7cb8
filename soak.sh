#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Soak run: the bundled demo (release build) under Xvfb for the given time (default 600 s) with
# random key presses and pauses. Compares the emulator's resident memory at the end with the
# value after the first ten seconds, and fails when it grew by more than 2 MB.
#
#   ./soak.sh [seconds]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

case "${1:-600}" in
  *[!0-9]*|"") echo "usage: $0 [seconds]" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "usage: $0 [seconds]" >&2; exit 2; }

install_missing "${RUN_PACKAGES[@]}" xvfb xauth xdotool
installs_done
build_release
"${XVFB[@]}" "$ROOT/scripts/soak_play.sh" "$RELEASE/chip8" "$RELEASE/roms/demo.ch8" "${1:-600}"
