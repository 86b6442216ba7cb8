#!/usr/bin/env bash
# Builds the release build with the benchmarks and prints the emulator's performance figures,
# each beside its reference measured in the same run, under one X server (Xvfb).
#   ./bench.sh [--runs N] [--micro]
# --runs N: medians of N runs (default 5); --micro: then also the hot-path benchmarks.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
BUILD="$ROOT/build/bench"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCHIP8_BUILD_BENCHMARKS=ON -DCHIP8_BUILD_TESTS=OFF \
  -DCHIP8_BUILD_FUZZERS=OFF -DCHIP8_BUILD_EXAMPLES=OFF -DCHIP8_DEBIAN_BUILDFLAGS=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" >/dev/null

exec "${XVFB[@]}" python3 "$ROOT/bench/figures.py" "$BUILD" "$@"
