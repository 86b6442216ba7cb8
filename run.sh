#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Builds the release build and starts the emulator on the given program image,
# or on the bundled demo when none is given.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}"
installs_done
build_release

if [ $# -eq 0 ]; then
  set -- "$RELEASE/roms/demo.ch8"
fi
exec "$RELEASE/chip8" "$@"
