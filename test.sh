#!/usr/bin/env bash
# Builds and runs every test twice: a normal build and one under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, which also builds and runs the fuzz targets); then builds
# the Debian packages and checks them with lintian.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${LINT_PACKAGES[@]}"

status=0
run_suite() {
  local name="$1" dir="$2"
  shift 2
  echo "=== $name build ==="
  configure_and_build "$dir" "$@"
  echo "=== $name tests ==="
  if ! "${XVFB[@]}" ctest --test-dir "$dir" --output-on-failure -j "$JOBS"; then
    status=1
  fi
}

run_suite normal "$ROOT/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite sanitized "$ROOT/build/test-sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHIP8_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

echo "=== Debian packages: lintian ==="
if ! bash "$ROOT/package.sh" --lintian; then
  status=1
fi

if [ "$status" -ne 0 ]; then
  echo "Some tests failed."
fi
exit "$status"
