#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# The chip8 package as a Debian desktop user meets it. Builds the packages, installs chip8
# system-wide with apt-get together with shared-mime-info, desktop-file-utils and xdg-utils (and
# what they recommend, as `apt install` brings), then asks xdg-mime for the type of a .ch8 file
# and for that type's default application, and runs the installed entry's command as a launcher
# does (its Exec line, field codes expanded) under an X server, on a program image and without
# one: each must open the Chip8 window on the right image and write nothing to standard output.
# Then on a file that is not there: the launch must fail with the loader's line on standard error
# and a notification naming the file, through a stand-in notify-send that records its arguments.
#   sudo bash scripts/desktop_install_check.sh
# It changes the system it runs on: run it as root in a throwaway root or machine, never as part
# of ./test.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

APP_ID=invalid.chip8.chip8
MIME_TYPE=application/x-chip8-rom
ENTRY=/usr/share/applications/$APP_ID.desktop
WORK="$ROOT/build/desktop-install-check"

if [ -z "${DESKTOP_CHECK_UNDER_XVFB:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "$0: run it as root: it installs chip8 system-wide" >&2; exit 2; }
  bash "$ROOT/package.sh"
  # Without a network (a clean root's second step) these installs were done before, with it;
  # apt-get then finds nothing to fetch.
  [ -n "${CHIP8_OFFLINE:-}" ] || apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$ROOT"/build/package/chip8_*.deb \
    shared-mime-info desktop-file-utils xdg-utils
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends xvfb xauth xdotool appstream
  installs_done
  rm -rf "$WORK"
  mkdir -p "$WORK"
  # A program image of the tests, whose picture is not the demo's.
  python3 "$ROOT/tools/chip8asm.py" "$ROOT/tests/e2e/programs/pattern.asm" "$WORK/game.ch8"
  echo "=== dpkg -L chip8 ==="
  dpkg -L chip8
  DESKTOP_CHECK_UNDER_XVFB=1 exec "${XVFB[@]}" bash "$0" "$@"
fi

status=0
# The stand-in comes first on PATH; apt-get brought the real one, libnotify-bin, as recommended.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/notify-send" <<'STANDIN'
#!/bin/sh
printf '[%s]' "$@" >>"$NOTIFIED"
echo >>"$NOTIFIED"
STANDIN
chmod +x "$WORK/bin/notify-send"
export PATH="$WORK/bin:$PATH" NOTIFIED="$WORK/notified"
# expect <what> <actual> <expected>
expect() {
  if [ "$2" = "$3" ]; then
    echo "$1: $2"
  else
    echo "$1: '$2', expected '$3'"
    status=1
  fi
}

echo "=== validators ==="
expect "desktop-file-validate $ENTRY" "$(desktop-file-validate "$ENTRY" 2>&1)" ""
appstreamcli validate --no-net "/usr/share/metainfo/$APP_ID.metainfo.xml" || status=1

echo "=== queries ==="
expect "xdg-mime query filetype $WORK/game.ch8" "$(xdg-mime query filetype "$WORK/game.ch8")" "$MIME_TYPE"
expect "xdg-mime query default $MIME_TYPE" "$(xdg-mime query default "$MIME_TYPE")" "$APP_ID.desktop"

exec_line="$(sed -n 's/^Exec=//p' "$ENTRY")"
echo "Exec=$exec_line"
# An entry under /usr needs no quoting; the tests run a quoted one (tests/desktop).
case "$exec_line" in
  *'"'* | *\\*) echo "the Exec line is quoted: this script splits it at spaces only"; exit 1 ;;
esac

# entry_command <file or empty>: the Exec line with %f expanded, into the array `command`.
entry_command() {
  local file="$1" words=() word
  command=()
  read -r -a words <<<"$exec_line"
  for word in "${words[@]}"; do
    case "$word" in
      %f) [ -z "$file" ] || command+=("$file") ;;
      %*) echo "field code $word is not expanded by this script"; exit 1 ;;
      *) command+=("$word") ;;
    esac
  done
}

# launch <file or empty> <image the emulator must be started on>: runs the entry's command,
# waits for the window, and checks the emulator (the launcher's child) and what was written.
launch() {
  local file="$1" image="$2" command
  entry_command "$file"
  echo "=== ${file:-no file}: ${command[*]} ==="
  rm -f "$NOTIFIED"
  "${command[@]}" >"$WORK/stdout" 2>"$WORK/stderr" &
  local pid=$! window="" chip8=""
  for _ in $(seq 200); do
    window="$(xdotool search --onlyvisible --name '^Chip8$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  # Long enough for the trace to reach megabytes, were it written.
  sleep 2
  expect "window" "$(xdotool getwindowname "$window" 2>/dev/null || echo none)" "Chip8"
  local child
  for child in $(cat "/proc/$pid/task/$pid/children" 2>/dev/null || true); do
    if [ "$(cat "/proc/$child/comm" 2>/dev/null || true)" = chip8 ]; then
      chip8=$child
    fi
  done
  expect "process" "$(tr '\0' ' ' <"/proc/${chip8:-0}/cmdline" 2>/dev/null | sed 's/ $//' || echo gone)" \
    "/usr/bin/chip8 $image"
  expect "standard output" "$(stat -c %s "$WORK/stdout") bytes" "0 bytes"
  expect "standard error" "$(cat "$WORK/stderr")" ""
  # Stopped, as by logging out: the launcher ends with chip8's status and reports nothing.
  if [ -n "$chip8" ]; then
    kill "$chip8" 2>/dev/null || true
  else
    kill -KILL "$pid" 2>/dev/null || true
  fi
  local result=0
  wait "$pid" || result=$?
  expect "status" "$result" 143
  expect "standard error" "$(cat "$WORK/stderr")" ""
  expect "notifications" "$(cat "$NOTIFIED" 2>/dev/null || true)" ""
}

launch "$WORK/game.ch8" "$WORK/game.ch8"
launch "" /usr/share/chip8/demo.ch8

# A file that is not there: the loader's line in the log, and on the desktop.
missing="$WORK/gone.ch8"
entry_command "$missing"
echo "=== $missing: ${command[*]} ==="
rm -f "$NOTIFIED"
result=0
"${command[@]}" >"$WORK/stdout" 2>"$WORK/stderr" || result=$?
expect "status" "$result" 1
expect "standard output" "$(stat -c %s "$WORK/stdout") bytes" "0 bytes"
expect "standard error" "$(cat "$WORK/stderr")" "Failed to open ROM from path: $missing"
expect "notifications" "$(cat "$NOTIFIED" 2>/dev/null || true)" \
  "[--app-name=Chip8][--icon=$APP_ID][--][Chip8 could not run gone.ch8][Failed to open ROM from path: $missing]"

if [ "$status" -eq 0 ]; then
  echo "The installed desktop entry, file type and launcher work as a desktop uses them."
else
  echo "Some checks failed (see above)."
fi
exit "$status"
