#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# First checks the tree's formatting (scripts/lint.sh) and licensing (scripts/licensing.sh: reuse
# lint, and packaging/copyright against it). Then builds and runs every test twice: a normal
# build, whose compile database clang-tidy then checks the engine, the emulator and the example
# against (scripts/lint.sh tidy), and one under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, which also builds and runs the fuzz targets). Then builds the emulator and the engine
# example with every engine GL call checked (JX_GL_CHECK), which adds glGetError calls to the call
# traces the tests compare, and runs the two programs alone. Every build makes compiler warnings
# errors.
# Last, builds the Debian packages and checks them with lintian.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${LINT_PACKAGES[@]}"
# reuse leaves out what git ignores only when git is installed.
[ ! -e "$ROOT/.git" ] || install_missing git
installs_done

status=0
echo "=== Formatting ==="
if ! "$ROOT/scripts/lint.sh"; then
  status=1
fi
echo "=== Licensing ==="
if ! "$ROOT/scripts/licensing.sh"; then
  status=1
fi

# run_suite <name> <preset>: the preset's workflow (configure, build, test), under the X server
# the tests need; cmake and ctest take the JOBS cap from the environment.
run_suite() {
  local name="$1" preset="$2"
  echo "=== $name build and tests: cmake --workflow --preset $preset ==="
  if ! (cd "$ROOT" && CMAKE_BUILD_PARALLEL_LEVEL="$JOBS" CTEST_PARALLEL_LEVEL="$JOBS" \
    "${XVFB[@]}" cmake --workflow --preset "$preset"); then
    status=1
  fi
}

# The normal build also makes the API reference, which fails on any undocumented declaration.
run_suite normal test
echo "=== clang-tidy ==="
if ! "$ROOT/scripts/lint.sh" tidy "$ROOT/build/test"; then
  status=1
fi
run_suite sanitized test-sanitized

echo "=== GL-checked build ==="
configure_preset gl-check
build_preset gl-check --target chip8 chip8_demo jx_showcase
echo "=== GL-checked programs ==="
if ! "${XVFB[@]}" "$ROOT/scripts/gl_check_run.sh" "$ROOT/build/gl-check"; then
  status=1
fi

echo "=== Debian packages: lintian ==="
if ! bash "$ROOT/package.sh" --lintian; then
  status=1
fi

if [ "$status" -ne 0 ]; then
  echo "Some tests failed."
fi
exit "$status"
