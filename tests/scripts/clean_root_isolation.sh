#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Clean roots of one host never meet each other's X servers, nor one of the host's: two roots
# run at once beside an X server on the host that listens only on the abstract socket of the
# display their xvfb-run picks, with a cookie no root has. Needs root; takes a minute or two.
#
#   sudo tests/scripts/clean_root_isolation.sh [--release bookworm|trixie] [COMMAND...]
#
# First one root alone runs tests/scripts/display_probe.sh with the host's server up: in the
# root's first step (the host's network, where every clean root used to run all of its command)
# the probe's client must meet that server and be refused; in the second it must reach its own.
# Then two roots run COMMAND at once (default: the probe again) and both must pass.
#
# The host's server takes :199, the probe's display, not :99, xvfb-run's first choice in a root:
# the host's own test runs (xvfb-run on the host, clean roots without a network of their own)
# take :99, and its clients would meet this server first. For the same reason it is up no
# longer than needed: with a COMMAND given, only once both roots have done their installs.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$ROOT/scripts/common.sh"
# The probe's display.
NUMBER=199

release=bookworm
if [ "${1:-}" = --release ]; then
  release="${2:-}"
  shift 2 || { echo "usage: $0 [--release bookworm|trixie] [COMMAND...]" >&2; exit 2; }
fi
PROBE=(bash tests/scripts/display_probe.sh)
command=("${PROBE[@]}")
server_at=start
if [ $# -gt 0 ]; then
  command=("$@")
  server_at=installs
fi

[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (clean roots)" >&2; exit 2; }
if [ -e "/tmp/.X$NUMBER-lock" ] || grep -q "@/tmp/.X11-unix/X$NUMBER\$" /proc/net/unix; then
  echo "$0: display :$NUMBER is taken on this host; try again when it is free" >&2
  exit 2
fi
install_missing xvfb xauth x11-utils

SCRATCH="$(mktemp -d)"
SERVER=""
stop_server() {
  [ -n "$SERVER" ] || return 0
  kill "$SERVER" 2>/dev/null
  wait "$SERVER" 2>/dev/null
  SERVER=""
}
trap 'stop_server; rm -rf "$SCRATCH"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The host's server: :$NUMBER on the abstract socket only, with its own cookie.
start_server() {
  : >"$SCRATCH/host.auth"
  xauth -q -f "$SCRATCH/host.auth" add ":$NUMBER" . "$(mcookie)"
  Xvfb ":$NUMBER" -listen local -nolisten unix -nolisten tcp -auth "$SCRATCH/host.auth" -screen 0 640x480x24 \
    >"$SCRATCH/host-server.log" 2>&1 &
  SERVER=$!
  local _
  for _ in $(seq 100); do
    grep -q "@/tmp/.X11-unix/X$NUMBER\$" /proc/net/unix && break
    sleep 0.1
  done
  # Reached from the host through the abstract socket alone, with the cookie; refused without.
  if [[ "$(XAUTHORITY="$SCRATCH/host.auth" xdpyinfo -display ":$NUMBER" 2>&1)" != *"640x480 pixels"* ]]; then
    fail "the host's server at :$NUMBER does not answer"
    return 1
  fi
  [ ! -e "/tmp/.X11-unix/X$NUMBER" ] || fail "the host's server made a socket file"
  echo "host: an X server on the abstract socket of :$NUMBER (pid $SERVER)"
}

# clean_root <log> <command...>
clean_root() {
  local log="$1"
  shift
  "$ROOT/scripts/clean_root.sh" --release "$release" "$@" >"$log" 2>&1
}

echo "=== one root, the host's server up from the start ==="
start_server || exit 1
clean_root "$SCRATCH/alone.log" "${PROBE[@]}"
status=$?
stop_server
grep -E "^(with the host|in a network namespace)" "$SCRATCH/alone.log"
[ "$status" -eq 0 ] || fail "the root alone: status $status"
grep -q "^with the host's network: .*Invalid MIT-MAGIC-COOKIE-1 key" "$SCRATCH/alone.log" ||
  fail "with the host's network, the probe did not meet the host's server"

echo "=== two roots at once: ${command[*]} ==="
[ "$server_at" = installs ] || start_server || exit 1
clean_root "$SCRATCH/first.log" "${command[@]}" &
first=$!
clean_root "$SCRATCH/second.log" "${command[@]}" &
second=$!
if [ "$server_at" = installs ]; then
  while kill -0 "$first" 2>/dev/null && kill -0 "$second" 2>/dev/null; do
    if grep -q "^clean_root: installs done" "$SCRATCH/first.log" && grep -q "^clean_root: installs done" "$SCRATCH/second.log"; then
      start_server
      break
    fi
    sleep 2
  done
fi
wait "$first"
status_first=$?
wait "$second"
status_second=$?
[ -n "$SERVER" ] || [ "$server_at" = start ] || fail "a root ended before both had done their installs"
stop_server
for run in first second; do
  log="$SCRATCH/$run.log"
  grep -E "^(in a network namespace|clean_root: .* exited)" "$log" | sed "s/^/$run: /"
  grep -q "^clean_root: installs done" "$log" || fail "the $run root did not run its command without the network"
done
[ "$status_first" -eq 0 ] || { fail "the first root: status $status_first"; tail -n 40 "$SCRATCH/first.log"; }
[ "$status_second" -eq 0 ] || { fail "the second root: status $status_second"; tail -n 40 "$SCRATCH/second.log"; }

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "Both roots reached only their own X servers."
