#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Builds the release build with the benchmarks and prints the emulator's performance figures,
# each beside its reference measured in the same run, under one X server (Xvfb).
#   ./bench.sh [--runs N] [--micro]
#   ./bench.sh --counted
#   ./bench.sh --launcher [--runs N]
# --runs N: medians of N runs (default 5); --micro: then also the hot-path benchmarks;
# --counted: instead, instructions per loop iteration and per redraw, counted by callgrind;
# --launcher: instead, the speed of chip8 started by the desktop entry's launcher.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing "${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
installs_done
# The tree of the preset "bench".
BUILD="$ROOT/build/bench"
configure_preset bench >/dev/null
build_preset bench >/dev/null

if [ "${1:-}" = "--launcher" ]; then
  shift
  exec "${XVFB[@]}" python3 "$ROOT/bench/launcher.py" "$BUILD" "$@"
fi
exec "${XVFB[@]}" python3 "$ROOT/bench/figures.py" "$BUILD" "$@"
