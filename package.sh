#!/usr/bin/env bash
# Builds the Debian packages into build/package/: chip8_<version>_<arch>.deb (the emulator,
# its demo and manual page) and libjx-dev_<version>_<arch>.deb (the engine for C++ programs,
# with its API reference in /usr/share/doc/libjx-dev/html).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

BUILD="$ROOT/build/deb"
OUT="$ROOT/build/package"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCHIP8_BUILD_TESTS=OFF -DCHIP8_BUILD_FUZZERS=OFF -DCHIP8_BUILD_EXAMPLES=OFF -DCHIP8_INSTALL=ON -DJX_BUILD_DOCS=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
rm -f "$OUT"/*.deb
cpack --config "$BUILD/CPackConfig.cmake" -B "$OUT"
ls -l "$OUT"/*.deb
