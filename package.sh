#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Builds the Debian packages into build/package/: chip8_<version>_<arch>.deb (the emulator,
# its demo and manual page) and libjx-dev_<version>_<arch>.deb (the engine for C++ programs,
# with its API reference in /usr/share/doc/libjx-dev/html), with Debian's build flags
# (dpkg-buildflags) and reproducibly: the same sources give the same bytes whatever the
# checkout's path and whenever they are built.
#   ./package.sh                        build the packages
#   ./package.sh --lintian              build them, then check them with lintian (fails on any tag
#                                       not overridden in packaging/lintian/, pedantic ones included)
#   ./package.sh --check-reproducible   build them twice, from two copies of the tree at two paths,
#                                       and compare the results byte for byte
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

mode=build
case "${1:-}" in
  "") ;;
  --lintian) mode=lintian ;;
  --check-reproducible) mode=reproducible ;;
  *) echo "usage: $0 [--lintian | --check-reproducible]" >&2; exit 2 ;;
esac

install_missing "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
[ "$mode" != lintian ] || install_missing "${LINT_PACKAGES[@]}"
# A checkout on a machine without git would otherwise fall back to the changelog's date.
[ -n "${SOURCE_DATE_EPOCH:-}" ] || [ ! -e "$ROOT/.git" ] || install_missing git
installs_done

# Every time in the packages (members, the files inside) is the last commit's; outside a git
# checkout, the changelog's date. A value already in the environment wins.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || true)"
  if [ -z "$SOURCE_DATE_EPOCH" ]; then
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$ROOT/packaging/changelog" -S Timestamp)"
  fi
fi
export SOURCE_DATE_EPOCH
umask 022

# build_packages <source tree> <output directory>: the tree's preset "package".
build_packages() {
  local src="$1" out="$2" build="$1/build/deb"
  (cd "$src" && cmake --preset package >/dev/null && cmake --build --preset package -j "$JOBS")
  rm -f "$out"/*.deb
  cpack --config "$build/CPackConfig.cmake" -B "$out"
}

OUT="$ROOT/build/package"

if [ "$mode" = reproducible ]; then
  # Two copies of the tree as git sees it (committed and changed files, no build output), at
  # paths of different lengths, each built from scratch one after the other.
  work="$ROOT/build/reproducible"
  rm -rf "$work"
  copies=("$work/first" "$work/second-copy")
  for copy in "${copies[@]}"; do
    mkdir -p "$copy"
    git -C "$ROOT" ls-files -z --cached --others --exclude-standard |
      tar -C "$ROOT" --null --ignore-failed-read -T - -cf - | tar -C "$copy" -xf -
  done
  start=$(date +%s)
  for copy in "${copies[@]}"; do
    echo "=== packaging in $copy ($(date -u +%T)) ==="
    build_packages "$copy" "$copy/out" >/dev/null
  done
  status=0
  for deb in "${copies[0]}"/out/*.deb; do
    name="$(basename "$deb")"
    sha256sum "$deb" "${copies[1]}/out/$name"
    if ! cmp "$deb" "${copies[1]}/out/$name"; then
      status=1
      if command -v diffoscope >/dev/null; then
        diffoscope "$deb" "${copies[1]}/out/$name" || true
      fi
    fi
  done
  if [ "$status" -eq 0 ]; then
    echo "Reproducible: both builds gave the same bytes ($(( $(date +%s) - start )) s)."
  else
    echo "NOT reproducible: the builds differ (see above)."
  fi
  exit "$status"
fi

build_packages "$ROOT" "$OUT"
ls -l "$OUT"/*.deb

if [ "$mode" = lintian ]; then
  # Pedantic and informational tags count as well: each tag that does not apply to us has an
  # override, with its reason, in packaging/lintian/.
  lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$OUT"/*.deb
  echo "lintian: no complaint"
fi
