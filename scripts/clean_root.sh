#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Runs a command of the project in a brand-new minimal Debian root, as on a new machine: nothing
# installed beyond Debian's minimal base, so every package the project needs must come from its
# own scripts. CI (.ci/run) runs ./test.sh and the desktop check this way.
#
#   scripts/clean_root.sh [--release bookworm|trixie] [--keep] [COMMAND...]
#
# --release: Debian 12 (bookworm, the default) or Debian 13 (trixie). --keep: leave the root in
# place afterwards (its path is printed). COMMAND defaults to `bash ./test.sh`.
#
# The last commit of this checkout is cloned to /root/project inside the root (uncommitted
# changes are left out, as on CI) and COMMAND runs there as root, with CI=true, no display, and
# JOBS passed on when set. It runs in two steps. First with the network and
# CHIP8_INSTALL_ONLY set (scripts/common.sh): a project script installs its packages and stops.
# Then in a network namespace of its own, with loopback only and CHIP8_OFFLINE=1, where a package
# still missing fails the script: an X client inside finds only the servers of this root, never
# one listening on the host's abstract sockets (shared by every root of the host's namespace). A
# command that does not stop after its installs (one that is none of the project's scripts) runs
# once, in the first step, and the script says so.
#
# The minimal base is made once per release with debootstrap from this machine's Debian mirror
# and cached as a tarball in ${CLEAN_ROOT_CACHE:-/var/tmp/chip8-clean-root}; every run unpacks a
# clean copy of it. Inside a clean root (CHIP8_CLEAN_ROOT=1) COMMAND runs directly, so scripts
# that call this one do not nest.
#
# Exit status: the command's; 2 for a usage or set-up error; 125 where the machine refuses the
# mounts a clean root needs (so a caller can fall back to running the command here). Needs root.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PATH_IN_ROOT=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# Created inside the root by scripts/common.sh when the command stopped after its installs.
INSTALLED_MARK=/run/chip8-installs-done

usage() {
  echo "usage: $0 [--release bookworm|trixie] [--keep] [COMMAND...]" >&2
  exit 2
}

fail() {
  echo "clean_root: $*" >&2
  exit 2
}

# mounts_refused: whether this machine refuses the mounts a root needs (a container without the
# right to mount, a user namespace); tried before anything is made.
mounts_refused() {
  local probe
  probe="$(mktemp -d "${TMPDIR:-/tmp}/clean-root-probe.XXXX")"
  if mount -t proc proc "$probe" 2>/dev/null; then
    umount "$probe"
    rmdir "$probe"
    return 1
  fi
  rmdir "$probe"
  return 0
}

# build_base <tarball>: debootstraps a minimal root of $RELEASE from this machine's Debian mirror,
# with this machine's package sources (main, updates, security) switched to $RELEASE.
build_base() {
  local base="$1" mirror host tmp
  mirror="$(sed -n 's|^URIs: *\([^ ]*/debian\)/*$|\1|p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)"
  if [ -z "$mirror" ]; then
    mirror="$(sed -n 's|^deb \(\[[^]]*\] \)\?\([^ ]*/debian\)/* .*|\2|p' /etc/apt/sources.list 2>/dev/null | head -n 1)"
  fi
  [ -n "$mirror" ] || fail "no Debian mirror in this machine's apt sources"
  host="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  tmp="$(mktemp -d "$CACHE/build.XXXX")"
  echo "clean_root: making the minimal $RELEASE base from $mirror (once; a few minutes)..."
  if ! debootstrap --variant=minbase "$RELEASE" "$tmp" "$mirror" >"$CACHE/debootstrap-$RELEASE.log" 2>&1; then
    rm -rf --one-file-system "$tmp"
    fail "debootstrap failed, see $CACHE/debootstrap-$RELEASE.log"
  fi
  # debootstrap's own sources name the release's main suite only; the host's add its updates.
  if [ -n "$host" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
    rm -f "$tmp/etc/apt/sources.list"
    sed "s/\b$host\b/$RELEASE/g" /etc/apt/sources.list.d/debian.sources >"$tmp/etc/apt/sources.list.d/debian.sources"
  elif [ -n "$host" ] && grep -qs '^deb ' /etc/apt/sources.list; then
    sed "s/\b$host\b/$RELEASE/g" /etc/apt/sources.list >"$tmp/etc/apt/sources.list"
  fi
  tar -C "$tmp" --numeric-owner -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf --one-file-system "$tmp"
}

# Ends every process whose root is the clean root (a server the command left behind), then
# unmounts it and removes it.
cleanup() {
  local proc m
  [ -n "${ROOT_DIR:-}" ] || return 0
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$ROOT_DIR" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
  done
  for m in dev/shm dev/pts dev sys proc; do
    umount -l "$ROOT_DIR/$m" 2>/dev/null || true
  done
  if [ "$KEEP" -eq 1 ]; then
    echo "clean_root: root kept at $ROOT_DIR"
    return 0
  fi
  # Never delete through a mount still there: a bind mount shares the host's files.
  if grep -q " $ROOT_DIR/" /proc/mounts; then
    echo "clean_root: mounts remain under $ROOT_DIR; left in place" >&2
    return 0
  fi
  rm -rf --one-file-system "$ROOT_DIR"
}

# root_command <VAR=value...>: sets ROOT_COMMAND to the command line that runs COMMAND in the
# root's project, in a clean environment with the given variables added.
root_command() {
  local environment=(HOME=/root PATH="$PATH_IN_ROOT" LANG=C.UTF-8 CI=true TERM=dumb CHIP8_CLEAN_ROOT=1)
  [ -z "${JOBS:-}" ] || environment+=(JOBS="$JOBS")
  ROOT_COMMAND=(chroot "$ROOT_DIR" /usr/bin/env -i "${environment[@]}" "$@"
                /bin/bash -c 'cd /root/project && exec "$@"' clean-root "${COMMAND[@]}")
}

main() {
  RELEASE=bookworm
  KEEP=0
  while [ $# -gt 0 ]; do
    case "$1" in
      --release) [ $# -ge 2 ] || usage; RELEASE="$2"; shift 2 ;;
      --release=*) RELEASE="${1#--release=}"; shift ;;
      --keep) KEEP=1; shift ;;
      -h | --help) usage ;;
      --) shift; break ;;
      -*) usage ;;
      *) break ;;
    esac
  done
  case "$RELEASE" in
    bookworm | trixie) ;;
    *) echo "clean_root: the release is bookworm or trixie, not '$RELEASE'" >&2; usage ;;
  esac
  [ $# -gt 0 ] || set -- bash ./test.sh
  COMMAND=("$@")

  if [ "${CHIP8_CLEAN_ROOT:-}" = 1 ]; then
    exec "$@"
  fi
  [ "$(id -u)" -eq 0 ] || fail "needs root (chroot, mounts)"

  if mounts_refused; then
    echo "clean_root: this machine refuses the mounts a clean root needs (status 125)" >&2
    exit 125
  fi
  PROJECT="$(git -C "$HERE/.." rev-parse --show-toplevel 2>/dev/null)" || fail "$HERE/.. is not a git checkout"
  COMMIT="$(git -C "$PROJECT" rev-parse HEAD)"

  # shellcheck source=scripts/common.sh
  source "$HERE/common.sh"
  # debootstrap makes the base; ip brings up the namespace's loopback (unshare is util-linux, in
  # every Debian base).
  install_missing debootstrap iproute2 >&2
  IP="$(PATH="$PATH:/usr/sbin:/sbin" command -v ip)" || fail "no ip command (iproute2)"

  CACHE="${CLEAN_ROOT_CACHE:-/var/tmp/chip8-clean-root}"
  mkdir -p "$CACHE"
  BASE="$CACHE/$RELEASE-minbase.tar"
  # Two runs started at once make the base once.
  exec {lock}>"$CACHE/$RELEASE.lock"
  flock "$lock"
  [ -s "$BASE" ] || build_base "$BASE"
  exec {lock}>&-

  ROOT_DIR="$(mktemp -d "${TMPDIR:-/tmp}/clean-root-$RELEASE.XXXX")"
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  tar -C "$ROOT_DIR" --numeric-owner -xf "$BASE" || fail "could not unpack $BASE"
  cp /etc/resolv.conf "$ROOT_DIR/etc/resolv.conf" 2>/dev/null || true
  {
    mount -t proc proc "$ROOT_DIR/proc" &&
      mount --rbind /sys "$ROOT_DIR/sys" &&
      mount --make-rslave "$ROOT_DIR/sys" &&
      mount --bind /dev "$ROOT_DIR/dev" &&
      { mount -t devpts devpts "$ROOT_DIR/dev/pts" -o newinstance,ptmxmode=0666 2>/dev/null || true; } &&
      mount -t tmpfs tmpfs "$ROOT_DIR/dev/shm"
  } || fail "could not mount the root's file systems"
  # mktemp's 0700 would keep every user but root out of the root's own /.
  chmod 755 "$ROOT_DIR"
  chmod 1777 "$ROOT_DIR/tmp"
  {
    git clone -q --no-hardlinks "$PROJECT" "$ROOT_DIR/root/project" &&
      git -C "$ROOT_DIR/root/project" checkout -q --detach "$COMMIT"
  } || fail "could not clone $PROJECT at $COMMIT"

  echo "clean_root: running '$*' on $(git -C "$PROJECT" log -1 --format='%h %s' "$COMMIT" | cut -c 1-60) in a clean Debian ($RELEASE) root"
  START=$(date +%s)
  root_command CHIP8_INSTALL_ONLY="$INSTALLED_MARK"
  set +e
  "${ROOT_COMMAND[@]}" </dev/null
  STATUS=$?
  set -e
  if [ "$STATUS" -eq 0 ] && [ -e "$ROOT_DIR$INSTALLED_MARK" ]; then
    echo "clean_root: installs done; now '$*' in a network namespace of its own, with loopback only"
    root_command CHIP8_OFFLINE=1
    set +e
    unshare --net -- /bin/sh -c '"$0" link set lo up && exec "$@"' "$IP" "${ROOT_COMMAND[@]}" </dev/null
    STATUS=$?
    set -e
  elif [ "$STATUS" -eq 0 ]; then
    echo "clean_root: '$*' did not stop after its installs: it ran once, in full, with the network"
  fi
  echo "clean_root: '$*' exited with status $STATUS after $(($(date +%s) - START)) s ($RELEASE)"
  return "$STATUS"
}

# Read whole before it runs: a script edited while a run of it goes on would break the run.
main "$@"
exit $?
