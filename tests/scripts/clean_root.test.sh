#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# What of scripts/clean_root.sh and of the install steps in scripts/common.sh can be checked
# without making a root: usage errors, the command's status passed back, the status 125 where
# mounts are refused, and the two steps' requests as the project's scripts take them.
# tests/scripts/clean_root_isolation.sh checks real roots.
set -uo pipefail
# What a clean root sets for its command: this test runs in one under ./test.sh.
unset CHIP8_CLEAN_ROOT CHIP8_INSTALL_ONLY CHIP8_OFFLINE

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
SCRIPT="$ROOT/scripts/clean_root.sh"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
failures=0

# expect <what> <expected status> <expected text in the output, or empty> <command...>
expect() {
  local what="$1" status="$2" text="$3" output result
  shift 3
  output="$("$@" 2>&1 </dev/null)"
  result=$?
  if [ "$result" -ne "$status" ] || { [ -n "$text" ] && [[ "$output" != *"$text"* ]]; }; then
    echo "FAIL: $what: status $result (expected $status), output:"
    printf '%s\n' "$output" | sed 's/^/  | /'
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

# Usage errors stop before anything is made or asked of the machine; inside a root the command
# runs directly with its own status, not a nested root.
usage="usage: $SCRIPT [--release bookworm|trixie]"
expect "an unknown option" 2 "$usage" "$SCRIPT" --fast true
expect "--release without a value" 2 "$usage" "$SCRIPT" --release
expect "a release other than Debian 12 or 13" 2 "the release is bookworm or trixie, not 'sid'" \
  "$SCRIPT" --release sid true
expect "--help" 2 "$usage" "$SCRIPT" --help
expect "inside a root: the command's status" 7 "" env CHIP8_CLEAN_ROOT=1 "$SCRIPT" --release trixie bash -c 'exit 7'
expect "inside a root: the command's arguments, after --" 0 "one two" \
  env CHIP8_CLEAN_ROOT=1 "$SCRIPT" -- echo one two

# Not root: refused before git or the mounts are tried. A copy, since the checkout may be
# unreadable to another user.
if [ "$(id -u)" -eq 0 ]; then
  cp "$SCRIPT" "$SCRATCH/clean_root.sh"
  chmod 755 "$SCRATCH" "$SCRATCH/clean_root.sh"
  # A root whose / only root may enter (some chroot tools make it so) lets no other user start
  # a program at all: nothing to learn about the script there.
  if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    expect "not root" 2 "needs root" setpriv --reuid=65534 --regid=65534 --clear-groups "$SCRATCH/clean_root.sh" true
  else
    echo "skipped: not root (no other user may start a program here)"
  fi
else
  expect "not root" 2 "needs root" "$SCRIPT" true
fi

# Root in a user namespace of its own may not mount /proc: status 125, for a caller to run the
# command here instead. A chrooted process may not make a user namespace (a clean root's tests).
if unshare --user --map-root-user true 2>/dev/null; then
  expect "mounts refused" 125 "refuses the mounts" unshare --user --map-root-user "$SCRIPT" true
else
  echo "skipped: mounts refused (no user namespaces here)"
fi

# The first step's request: the script started installs, marks it and stops at installs_done;
# a script it runs before that is not asked and runs in full.
cat >"$SCRATCH/inner.sh" <<EOF
source "$ROOT/scripts/common.sh"
installs_done
echo "inner ran in full"
EOF
cat >"$SCRATCH/outer.sh" <<EOF
source "$ROOT/scripts/common.sh"
bash "$SCRATCH/inner.sh"
installs_done
echo "outer ran past its installs"
EOF
output="$(CHIP8_INSTALL_ONLY="$SCRATCH/mark" bash "$SCRATCH/outer.sh" 2>&1)"
if [ "$output" = "inner ran in full"$'\n'"outer.sh: installed what it needs; stopping there (CHIP8_INSTALL_ONLY)" ] &&
  [ -e "$SCRATCH/mark" ]; then
  echo "ok: installs only: the started script stops and marks it, the script it runs does not"
else
  echo "FAIL: installs only: mark $([ -e "$SCRATCH/mark" ] && echo made || echo missing), output:"
  printf '%s\n' "$output" | sed 's/^/  | /'
  failures=$((failures + 1))
fi
expect "no request: past installs_done" 0 "outer ran past its installs" bash "$SCRATCH/outer.sh"

# The second step has no network: a package still missing fails the script by name, and
# apt-get is never started.
mkdir -p "$SCRATCH/bin"
printf '#!/bin/sh\necho "apt-get started" >&2\nexit 1\n' >"$SCRATCH/bin/apt-get"
printf '#!/bin/sh\necho "sudo started" >&2\nexit 1\n' >"$SCRATCH/bin/sudo"
chmod +x "$SCRATCH/bin/apt-get" "$SCRATCH/bin/sudo"
cat >"$SCRATCH/offline.sh" <<EOF
set -e
source "$ROOT/scripts/common.sh"
install_missing dpkg chip8-no-such-package
echo "went on"
EOF
expect "offline: a missing package fails the script" 1 \
  "Missing packages: chip8-no-such-package; without a network" \
  env PATH="$SCRATCH/bin:$PATH" CHIP8_OFFLINE=1 bash "$SCRATCH/offline.sh"
output="$(PATH="$SCRATCH/bin:$PATH" CHIP8_OFFLINE=1 bash "$SCRATCH/offline.sh" 2>&1)"
if [[ "$output" == *"started"* || "$output" == *"went on"* ]]; then
  echo "FAIL: offline: apt-get or sudo started, or the script went on:"
  printf '%s\n' "$output" | sed 's/^/  | /'
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
