#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Fuzzes under AddressSanitizer and UndefinedBehaviorSanitizer for the given number of seconds
# (default 600): the machine's interpreter, reporting the cycles it executed, or with --target
# another libFuzzer target of fuzz/ (chip8_fuzz_loadrom: the program loader; jx_fuzz_image:
# the engine's image decoding; jx_fuzz_lifetimes: sequences of calls on the engine's objects,
# with a real window under Xvfb).
#
#   ./fuzz.sh [--target NAME] [seconds]
#
# New interesting inputs collect in build/fuzz/scratch (never in the committed corpus); a
# finding is written to build/fuzz/artifacts and must become a committed regression input
# under fuzz/regressions/<target>/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

FUZZ_TARGETS=(chip8_fuzz_cycles chip8_fuzz_loadrom jx_fuzz_image jx_fuzz_lifetimes)

usage() {
  echo "usage: $0 [--target NAME] [seconds]" >&2
  echo "targets: ${FUZZ_TARGETS[*]}" >&2
  exit 2
}

seconds=600
TARGET=chip8_fuzz_cycles
if [ "${1:-}" = "--target" ]; then
  [ $# -ge 2 ] || usage
  case " ${FUZZ_TARGETS[*]} " in
    *" $2 "*) TARGET="$2" ;;
    *) usage ;;
  esac
  shift 2
fi
case $# in
  0) ;;
  1)
    case "$1" in
      -h|--help) usage ;;
      *[!0-9]*|"") usage ;;
      *) seconds="$1" ;;
    esac
    ;;
  *) usage ;;
esac

# The tree of the preset "fuzz".
BUILD="$ROOT/build/fuzz"

# The object-model target opens a real window.
RUNNER=()
if [ "$TARGET" = jx_fuzz_lifetimes ]; then
  RUNNER=("${XVFB[@]}")
fi

build_fuzzers() {
  local display=()
  [ ${#RUNNER[@]} -gt 0 ] && display=(xvfb xauth)
  install_missing "${RUN_PACKAGES[@]}" "${SANITIZE_PACKAGES[@]}" "${display[@]}"
  installs_done
  configure_preset fuzz
  build_preset fuzz --target "$TARGET"
}

run_fuzzer() {
  local scratch="$BUILD/scratch/$TARGET" artifacts="$BUILD/artifacts/$TARGET/" log="$BUILD/$TARGET.log"
  local dirs=("$ROOT/fuzz/corpus/$TARGET")
  [ -d "$ROOT/fuzz/regressions/$TARGET" ] && dirs+=("$ROOT/fuzz/regressions/$TARGET")
  mkdir -p "$scratch" "$artifacts"

  local options environment
  read -ra options < "$BUILD/fuzz/$TARGET.options"
  mapfile -t environment < "$BUILD/fuzz/environment"

  echo "=== fuzzing $TARGET for $seconds s (log: $log) ==="
  # The full log goes to the file; the terminal gets the progress pulses and any error.
  local start=$SECONDS
  set +e
  env "${environment[@]}" "${RUNNER[@]}" "$BUILD/fuzz/$TARGET" "${options[@]}" -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$scratch" "${dirs[@]}" 2>&1 |
    tee "$log" | grep --line-buffered -E '^#[0-9]+[[:space:]]+pulse|^Done|ERROR|^SUMMARY'
  local status=${PIPESTATUS[0]}
  set -e

  if [ "$TARGET" = chip8_fuzz_cycles ]; then
    local cycles
    cycles="$(sed -n 's/^chip8_fuzz_cycles: \([0-9]*\) cycles executed$/\1/p' "$log" | tail -n 1)"
    echo "Cycles executed: ${cycles:-unknown}"
  fi
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)$/\1/p' "$log" | tail -n 1)"
  echo "Runs: ${runs:-unknown} in $((SECONDS - start)) s"
  local coverage
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*' "$log" | tail -n 1)"
  echo "Coverage at the end: ${coverage:-unknown}"
  if [ "$status" -eq 0 ]; then
    echo "Findings: none"
  else
    echo "Findings: the fuzzer stopped with status $status; see $log and $artifacts"
    echo "Commit the crashing input under fuzz/regressions/$TARGET/ once it is fixed."
  fi
  return "$status"
}

build_fuzzers
run_fuzzer
