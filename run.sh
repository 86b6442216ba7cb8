#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Builds the release build and starts the emulator on the given program image,
# or on the bundled demo when none is given. On a terminal the trace is not shown
# (run_chip8 in scripts/common.sh); redirect or pipe it to keep or watch it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}"
installs_done
build_release

typed="$(printf '%q ' "$0" "$@")"
if [ $# -eq 0 ]; then
  set -- "$RELEASE/roms/demo.ch8"
fi
run_chip8 "${typed% }" "$RELEASE/chip8" "$@"
