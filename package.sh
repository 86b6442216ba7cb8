#!/usr/bin/env bash
# Builds the Debian packages into build/package/: chip8_<version>_<arch>.deb (the emulator,
# its demo and manual page) and libjx-dev_<version>_<arch>.deb (the engine for C++ programs,
# with its API reference in /usr/share/doc/libjx-dev/html).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

# The tree of the preset "package".
BUILD="$ROOT/build/deb"
OUT="$ROOT/build/package"
configure_preset package >/dev/null
build_preset package
rm -f "$OUT"/*.deb
cpack --config "$BUILD/CPackConfig.cmake" -B "$OUT"
ls -l "$OUT"/*.deb
