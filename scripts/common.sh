# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Shared by the root scripts: package installation and builds. Source it, don't run it.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# JOBS=N in the environment caps the parallel build and test jobs (default: every CPU).
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# What building and running the emulator needs; libgl-dev for <KHR/khrplatform.h>, which the
# generated loader's header includes; dpkg-dev for dpkg-buildflags, which gives the release
# build Debian's hardening flags. With these alone `cmake -S . -B build && cmake --build build`
# builds the emulator, the engine and the examples (scripts/plain_build_check.sh).
RUN_PACKAGES=(cmake make g++ pkg-config python3 libglfw3-dev libglm-dev libgl-dev libstb-dev python3-glad
              libgl1-mesa-dri dpkg-dev)
# What installing the emulator adds (cmake --install, the packages, the desktop files' tests):
# rsvg-convert, which makes the icon's bitmaps.
INSTALL_PACKAGES=(librsvg2-bin)
# The sanitized and fuzz builds: clang with its sanitizer and libFuzzer runtimes, and llvm for
# llvm-symbolizer (Debian 13's clang only recommends it; without it reports carry no names).
SANITIZE_PACKAGES=(clang libclang-rt-dev llvm)
# What the tests add: a real X server, XTest for input, GLFW's native-access header (which
# includes Xrandr's), GoogleTest, groff to format the manual page, doxygen for the engine's API
# reference (an undocumented declaration fails the build), and the sanitized build.
# weston is the Wayland compositor the native-Wayland tests run the programs in (GLFW 3.4);
# the cairo libdecor plugin gives their windows a title bar, without which GLFW says so on
# standard error. clang-format checks the tree's formatting against .clang-format, clang-tidy the
# code against .clang-tidy, reuse its licensing. The desktop files are checked by their validators
# (desktop-file-utils, appstream) and read back through the databases a desktop uses
# (shared-mime-info; xdg-utils, whose xdg-mime reads the file type through libfile-mimeinfo-perl
# outside GNOME and KDE), on the emulator as installed.
TEST_PACKAGES=(xvfb xauth libx11-dev libxtst-dev libxrandr-dev googletest libgtest-dev groff-base doxygen
               weston libdecor-0-plugin-1-cairo clang-format clang-tidy reuse desktop-file-utils appstream
               shared-mime-info xdg-utils libfile-mimeinfo-perl "${INSTALL_PACKAGES[@]}" "${SANITIZE_PACKAGES[@]}")
# valgrind: callgrind counts the instructions of ./bench.sh --counted, and its header gives the
# client requests the iteration limit makes.
BENCH_PACKAGES=(libbenchmark-dev xvfb xauth libx11-dev valgrind)

# A clean root (scripts/clean_root.sh) runs its command twice. First with the network and
# CHIP8_INSTALL_ONLY=FILE: the script started installs what it needs, then at installs_done
# creates FILE and stops. The request is the started script's alone: taken out of the
# environment here, it never reaches the scripts that one runs in turn, which install in full.
# Then without a network (a namespace of its own) and with CHIP8_OFFLINE=1: a package still
# missing then is one the script installs after its installs_done, and fails it.
INSTALL_ONLY="${CHIP8_INSTALL_ONLY:-}"
unset CHIP8_INSTALL_ONLY

# Installs the packages of the given list that are missing, with apt-get.
install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ -n "${CHIP8_OFFLINE:-}" ]; then
    echo "Missing packages: ${missing[*]}; without a network (CHIP8_OFFLINE) they cannot be installed:" \
      "$(basename "$0") must install them before its installs_done" >&2
    return 1
  fi

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "Installing missing packages: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# installs_done: where a script's installs end; a run asked for its installs only stops here.
installs_done() {
  [ -n "$INSTALL_ONLY" ] || return 0
  : >"$INSTALL_ONLY"
  echo "$(basename "$0"): installed what it needs; stopping there (CHIP8_INSTALL_ONLY)"
  exit 0
}

# The build configurations are the presets of CMakePresets.json, each with its own tree under
# build/. cmake and ctest read the presets from the current directory, hence the subshells:
# the scripts themselves stay where they were started, for paths given on their command line.

# configure_preset <preset> [cmake options...]
configure_preset() {
  (cd "$ROOT" && cmake --preset "$@")
}

# build_preset <preset> [cmake --build options, e.g. --target NAME...]
build_preset() {
  local preset="$1"
  shift
  (cd "$ROOT" && cmake --build --preset "$preset" -j "$JOBS" "$@")
}

# build_release: the emulator and the bundled demo, optimised, in build/release (preset
# "release"); sets RELEASE.
build_release() {
  RELEASE="$ROOT/build/release"
  configure_preset release >/dev/null
  build_preset release --target chip8 chip8_demo >/dev/null
}

# run_chip8 <the command as typed> <chip8> [arguments...]: runs chip8 as ./run.sh does, and ends
# the script with its status. On a terminal the trace, tens of thousands of lines a second, would
# bury everything: it is dropped, one line says how to keep or watch it, and the desktop
# launcher's filter still shows the diagnostics. Piped or redirected, chip8 runs as it is.
run_chip8() {
  local typed="$1" chip8="$2" status
  shift 2
  if [ ! -t 1 ]; then
    exec "$chip8" "$@"
  fi
  echo "The trace is not shown on a terminal: to keep it, run $typed > trace.txt; to watch it, $typed | less" >&2
  # The filter ignores the stop signals and reads to the end: chip8 shuts down on them by itself.
  set +e
  "$chip8" "$@" | (trap '' INT TERM HUP && exec sed -n -f "$ROOT/packaging/desktop/chip8-diagnostics.sed" >/dev/null)
  status=${PIPESTATUS[0]}
  exit "$status"
}

# A real X server for everything that opens a window: 24-bit colour, stated rather than trusted.
# -noreset: between two short-lived clients the server would otherwise reset, and a test that
# connects during the reset is refused ("Failed to open display").
# -nolisten local: no abstract socket, which is shared across chroots on one machine: clients try
# it first, so two clean roots testing at once (each server on :99) would reach each other's.
XVFB=(xvfb-run -a -s "-nolisten local -noreset -screen 0 1280x1024x24")

# What ./package.sh adds: dpkg-shlibdeps (dpkg-dev) and file, with which CPack finds the
# packages the program's libraries come from, doxygen for the API reference in libjx-dev, and
# what installing adds.
PACKAGE_PACKAGES=(dpkg-dev file doxygen "${INSTALL_PACKAGES[@]}")
# Debian's own checker of packages (./package.sh --lintian, which ./test.sh runs).
LINT_PACKAGES=(lintian)
# What scripts/screenshots.sh adds: the X server and Xlib for reading windows back.
SCREENSHOT_PACKAGES=(xvfb xauth libx11-dev)
