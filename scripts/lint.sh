#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# The tree's linters; each prints its findings and fails if there are any.
#   lint.sh             every C and C++ file of the tree is formatted as .clang-format says
#                       (run by ./test.sh before any build)
#   lint.sh tidy BUILD  clang-tidy, as .clang-tidy says, over the engine's, the emulator's and
#                       the engine example's units in BUILD/compile_commands.json (./test.sh runs
#                       it on the test build once built: the units include the GL loader that the
#                       build generates)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

format() {
  # The tree's own files: not the build trees, nor anything a build or a fuzzer generated.
  local sources
  mapfile -t sources < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.inc' \) -print | sort)

  echo "clang-format: $(clang-format --version)"
  if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "Formatting differs from .clang-format: run clang-format -i on the files above."
    exit 1
  fi
  echo "clang-format: ${#sources[@]} files as .clang-format says"
}

# tidy_unit <build> <unit>: prints the unit's findings, if any, in one piece; fails on a finding.
tidy_unit() {
  local out
  # A warning option of gcc's that clang does not know is not a finding of ours.
  if ! out="$(clang-tidy -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$2" 2>&1)"; then
    # Without the compiler's count of the warnings it kept to itself.
    printf '%s\n' "$out" | grep -v -E '^[0-9]+ warnings? generated\.$' || true
    return 1
  fi
}

tidy() {
  local build="$1"
  local database="$build/compile_commands.json"
  if [ ! -f "$database" ]; then
    echo "No compile database at $database: configure the build with CMAKE_EXPORT_COMPILE_COMMANDS=ON (preset test does)."
    exit 1
  fi
  # The product's own units; the tests, fuzz targets and benchmarks are code about it and are
  # not held to these checks.
  local units
  mapfile -t units < <(python3 - "$database" "$root" <<'EOF'
import json
import sys

database, root = sys.argv[1], sys.argv[2]
directories = tuple(f"{root}/{part}/" for part in ("engine/src", "src", "examples"))
files = {entry["file"] for entry in json.load(open(database))}
print("\n".join(sorted(f for f in files if f.startswith(directories) and f.endswith(".cpp"))))
EOF
  )
  if [ ${#units[@]} -eq 0 ] || [ -z "${units[0]}" ]; then
    echo "No engine, emulator or example units in $database"
    exit 1
  fi

  echo "clang-tidy: $(clang-tidy --version | grep -m1 -i 'version')"
  export -f tidy_unit
  if ! printf '%s\n' "${units[@]}" | xargs -P "${JOBS:-$(nproc 2>/dev/null || echo 2)}" -I{} bash -c 'tidy_unit "$0" "$1"' "$build" {}; then
    echo "clang-tidy found the above (.clang-tidy says which checks run and why some do not)."
    exit 1
  fi
  echo "clang-tidy: ${#units[@]} units without findings"
}

case "${1:-format}" in
  format) format ;;
  tidy)
    if [ $# -ne 2 ]; then
      echo "usage: $0 tidy BUILD_DIR" >&2
      exit 2
    fi
    tidy "$(cd "$2" && pwd)"
    ;;
  *)
    echo "usage: $0 [format | tidy BUILD_DIR]" >&2
    exit 2
    ;;
esac
