#!/usr/bin/env bash
# Builds the release build and starts the emulator on the given program image,
# or on the bundled demo when none is given.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}"
BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCHIP8_BUILD_TESTS=OFF -DCHIP8_BUILD_FUZZERS=OFF \
  -DCHIP8_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target chip8 demo_rom >/dev/null

if [ $# -eq 0 ]; then
  set -- "$BUILD/roms/demo.ch8"
fi
exec "$BUILD/chip8" "$@"
