#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

"""Measures chip8's speed started by the desktop entry's launcher, against chip8 alone.

Usage (under an X server started with -noreset, as ./bench.sh --launcher runs it):
    launcher.py BUILD_DIR [--runs N]

BUILD_DIR is a release build with CHIP8_BUILD_BENCHMARKS=ON. Its runtime component is
installed into a scratch prefix, and the installed launcher runs the jump-to-itself program:
the trace goes through the launcher's filter, which drops it. The reference is the same chip8
with standard output on /dev/null. Neither trace can be read back, so instructions are counted
from the bytes chip8 writes (wchar of /proc/PID/io, which counts writes to /dev/null too)
divided by the size of one instruction's trace. Both run from the start and take turns in
4 x N windows of half a second, the other one stopped meanwhile (figures.py, item 1).
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from figures import RESUME_S, SETTLE_S, TRACE, WINDOW_S, end, fail, spread

GOAL = 0.9  # the launched emulator within 10 % of chip8 alone


def written_bytes(pid):
    with open(f"/proc/{pid}/io") as io:
        for line in io:
            if line.startswith("wchar:"):
                return int(line.split()[1])
    fail(f"no wchar in /proc/{pid}/io")


def child_named(parent, name, seconds=10.0):
    """The pid of the child of `parent` whose command is `name`, once it runs."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with open(f"/proc/{parent}/task/{parent}/children") as children:
            for pid in children.read().split():
                with open(f"/proc/{pid}/comm") as comm:
                    if comm.read().strip() == name:
                        return int(pid)
        time.sleep(0.05)
    fail(f"the launcher started no {name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    idle = os.path.join(build, "bench", "programs", "idle.ch8")
    if not os.path.exists(idle):
        fail(f"missing {idle}: build with CHIP8_BUILD_BENCHMARKS=ON")

    with tempfile.TemporaryDirectory(prefix="chip8-bench-launcher-") as prefix:
        subprocess.run(["cmake", "--install", build, "--component", "runtime", "--prefix", prefix],
                       stdout=subprocess.DEVNULL, check=True)
        chip8 = os.path.join(prefix, "bin", "chip8")
        launcher = os.path.join(prefix, "libexec", "chip8", "chip8-launcher")

        alone = subprocess.Popen([chip8, idle], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(SETTLE_S)
        alone.send_signal(signal.SIGSTOP)
        launched = subprocess.Popen([launcher, idle], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        launched_chip8 = child_named(launched.pid, "chip8")
        time.sleep(SETTLE_S)
        os.kill(launched_chip8, signal.SIGSTOP)

        rates = {alone.pid: [], launched_chip8: []}
        try:
            for _ in range(4 * args.runs):
                for pid in rates:
                    os.kill(pid, signal.SIGCONT)
                    time.sleep(RESUME_S)
                    bytes1, t1 = written_bytes(pid), time.monotonic()
                    time.sleep(WINDOW_S)
                    bytes2, t2 = written_bytes(pid), time.monotonic()
                    os.kill(pid, signal.SIGSTOP)
                    rates[pid].append((bytes2 - bytes1) / len(TRACE) / (t2 - t1))
        finally:
            for pid in rates:
                os.kill(pid, signal.SIGCONT)
            end(alone)
            os.kill(launched_chip8, signal.SIGTERM)
            launched.wait()
        errors = launched.stderr.read().decode(errors="replace")
        if errors:
            fail(f"the launcher reported:\n{errors}")

    launched_ips, alone_ips = rates[launched_chip8], rates[alone.pid]
    ratio = statistics.median(launched_ips) / statistics.median(alone_ips)
    print(f"Medians of {4 * args.runs} windows; the two alternate.")
    print(f"chip8 started by the launcher: {statistics.median(launched_ips):,.0f} instructions/s "
          f"({spread(launched_ips, lambda v: f'{v:,.0f}')})")
    print(f"chip8, standard output on /dev/null: {statistics.median(alone_ips):,.0f} instructions/s "
          f"({spread(alone_ips, lambda v: f'{v:,.0f}')})")
    print(f"Ratio {ratio:.3f}, goal >= {GOAL}: {'met' if ratio >= GOAL else 'NOT met'}")
    return 0 if ratio >= GOAL else 1


if __name__ == "__main__":
    sys.exit(main())
