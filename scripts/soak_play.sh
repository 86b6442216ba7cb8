#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Run by ./soak.sh under an X server:
#   soak_play.sh <chip8> <program> <seconds>
# Plays the program for the given time with random keypad presses and pauses, then reports
# the emulator's resident memory after ten seconds and at the end.
set -euo pipefail
chip8="$1" program="$2" seconds="$3"
limit_kb=2048

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

"$chip8" "$program" >/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --name '^Chip8$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the emulator's window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$window"

keys=(1 2 3 4 q w e r a s d f z x c v)
start=$SECONDS
baseline=""
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  kill -0 "$pid" 2>/dev/null || { echo "the emulator ended early" >&2; exit 1; }
  if [ $((RANDOM % 20)) -eq 0 ]; then
    # Pause, wait, resume.
    xdotool key --window "$window" space
    sleep 0.3
    xdotool key --window "$window" space
  else
    key="${keys[RANDOM % 16]}"
    xdotool keydown --window "$window" "$key"
    sleep "0.$((RANDOM % 5 + 1))"
    xdotool keyup --window "$window" "$key"
  fi
  if [ -z "$baseline" ] && [ $((SECONDS - start)) -ge 10 ]; then
    baseline="$(rss_kb "$pid")"
    echo "Resident memory after 10 s: $baseline kB"
  fi
done
final="$(rss_kb "$pid")"
echo "Resident memory after $seconds s: $final kB"
baseline="${baseline:-$final}"
growth=$((final - baseline))
echo "Growth: $growth kB (limit $limit_kb kB)"

kill "$pid"
wait "$pid" 2>/dev/null || true
trap - EXIT
[ "$growth" -le "$limit_kb" ]
