#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Run by ./test.sh before any build: every C and C++ file of the tree must be formatted as
# .clang-format says. Prints what would change and fails if anything would.
#   lint.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The tree's own files: not the build trees, nor anything a build or a fuzzer generated.
mapfile -t sources < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.inc' \) -print | sort)

echo "clang-format: $(clang-format --version)"
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "Formatting differs from .clang-format: run clang-format -i on the files above."
  exit 1
fi
echo "clang-format: ${#sources[@]} files as .clang-format says"
