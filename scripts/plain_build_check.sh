#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# The tree as any CMake user drives it, on a machine with the build packages alone (RUN_PACKAGES):
# `cmake -S . -B build && cmake --build build` builds the emulator, the engine and the examples,
# and where rsvg-convert is missing the install stops with the package that brings it. Then,
# with GoogleTest added and no display, `-DCHIP8_BUILD_TESTS=ON` configures (the tests it cannot
# build are left out with their packages named), builds, and ctest passes.
#   sudo bash scripts/plain_build_check.sh
# It installs packages system-wide: run it as root in a throwaway root or machine (.ci/run does,
# in clean roots of both releases), never as part of ./test.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ "$(id -u)" -eq 0 ] || { echo "$0: run it as root: it installs packages system-wide" >&2; exit 2; }
WORK="$ROOT/build/plain-build-check"
rm -rf "$WORK"
mkdir -p "$WORK"
status=0
fail() {
  echo "FAILED: $*"
  status=1
}

install_missing "${RUN_PACKAGES[@]}"
echo "=== cmake -S . -B build && cmake --build build ==="
cmake -S "$ROOT" -B "$WORK/plain" 2>&1 | tee "$WORK/plain.log"
cmake --build "$WORK/plain" -j "$JOBS"
for built in chip8 roms/demo.ch8 examples/showcase/jx_showcase examples/jx_first_program engine/libjx.a; do
  [ -e "$WORK/plain/$built" ] || fail "the plain build made no $built"
done
[ ! -e "$WORK/plain/tests" ] || fail "the plain build configured the tests, which nobody asked for"

if command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is installed: the install's refusal without it is not checked"
else
  echo "=== cmake --install without rsvg-convert ==="
  if cmake --install "$WORK/plain" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1; then
    fail "the install went through without rsvg-convert"
  elif ! grep -q "apt-get install librsvg2-bin" "$WORK/install.log"; then
    fail "the install stopped without naming librsvg2-bin: $(cat "$WORK/install.log")"
  fi
  [ ! -e "$WORK/prefix/share/applications" ] || fail "the install left a desktop entry behind"
  grep -q "librsvg2-bin" "$WORK/plain.log" || fail "the configuration did not say that the install needs librsvg2-bin"
fi

install_missing googletest libgtest-dev
echo "=== cmake -S . -B build -DCHIP8_BUILD_TESTS=ON, with GoogleTest and no display ==="
cmake -S "$ROOT" -B "$WORK/tests" -DCHIP8_BUILD_TESTS=ON 2>&1 | tee "$WORK/tests.log"
# libglfw3-dev brings Xlib's headers, not XTest's.
if ! dpkg-query -W -f='${Status}' libxtst-dev 2>/dev/null | grep -q "install ok installed"; then
  grep -q "left out for want of the X development files: apt-get install .*libxtst-dev" "$WORK/tests.log" ||
    fail "the configuration did not name the X development packages of the tests it left out"
fi
cmake --build "$WORK/tests" -j "$JOBS"
# The machine's, the core's and the harness's tests are there and pass.
for suite in Instructions Image ChildProcess; do
  listed="$(cd "$WORK/tests" && ctest -N -R "^$suite\\.")"
  grep -q "Test *#" <<<"$listed" || fail "no $suite tests were configured"
done
if ! env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$WORK/tests" -j "$JOBS" --output-on-failure; then
  fail "ctest"
fi

if [ "$status" -eq 0 ]; then
  echo "The plain CMake build, its install's refusal without rsvg-convert and the tests without a display work."
fi
exit "$status"
