# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

"""Counted figures for figures.py --counted: instructions executed, under valgrind's callgrind.

Each program runs with the iteration limit preloaded (libiteration_limit.so, in place of
glfwWindowShouldClose), which zeroes callgrind's counters at the top of the first loop iteration
and dumps them after the last; that dump holds the loop alone. Every program runs twice, for N and
for 2 N iterations, and the figure is the difference over N, so that what only the first
iterations do (binding library symbols, the window's first events) cancels as well. The counts
do not depend on the machine's load: a run repeats them to within a few instructions.
"""

import os
import re
import subprocess
import sys
import tempfile

# Iterations of the loop figures: a multiple of 256, so that N iterations' 80-byte traces fill
# whole 4 KiB buffers of standard output and the count of write calls is the same for each.
LOOP_ITERATIONS = 2560
# Redraws of the redraw figures; each one is some 40 million instructions, rasterising included.
REDRAW_ITERATIONS = 4

TOTALS = re.compile(rb"^totals:\s+(\d+)\s*$", re.MULTILINE)


def instructions(command, iterations, limit, workdir, environment, trace):
    """Instructions executed by `iterations` iterations of the program's loop. With `trace`, the
    program's standard output must hold it exactly `iterations` times: each iteration ran once."""
    out = os.path.join(workdir, "callgrind.out")
    env = dict(os.environ, LD_PRELOAD=limit, ITERATION_LIMIT=str(iterations), **environment)
    # A file rather than /dev/null costs the programs the same instructions: only the kernel's
    # work differs, and callgrind does not count it.
    printed = os.path.join(workdir, "stdout")
    with open(printed, "wb") as stdout:
        result = subprocess.run(["valgrind", "--tool=callgrind", "--toggle-collect=glfwWindowShouldClose",
                                 "--collect-atstart=yes", f"--callgrind-out-file={out}"] + command,
                                stdout=stdout, stderr=subprocess.PIPE, env=env)
    with open(printed, "rb") as stdout:
        traces = stdout.read().count(trace) if trace else iterations
    os.remove(printed)
    if traces != iterations:
        sys.exit(f"figures.py: {command[0]} printed {traces} traces in {iterations} iterations")
    dump = out + ".1"  # the limit's dump; the file at exit holds the shutdown
    if result.returncode != 0 or not os.path.exists(dump):
        sys.exit(f"figures.py: callgrind of {command[0]} failed:\n{result.stderr.decode(errors='replace')[-2000:]}")
    with open(dump, "rb") as data:
        match = TOTALS.search(data.read())
    for name in os.listdir(workdir):
        if name.startswith("callgrind.out"):
            os.remove(os.path.join(workdir, name))
    if not match:
        sys.exit(f"figures.py: no totals in the callgrind dump of {command[0]}")
    return int(match.group(1))


def per_iteration(command, iterations, limit, workdir, environment=None, trace=None):
    """Instructions of one loop iteration: the runs of N and 2 N iterations, differenced."""
    once = instructions(command, iterations, limit, workdir, environment or {}, trace)
    twice = instructions(command, 2 * iterations, limit, workdir, environment or {}, trace)
    return (twice - once) / iterations


def figures(chip8, idle, floor, redraw, limit, trace):
    """(chip8, floor) instructions per loop iteration, each iteration printing `trace`, and
    (engine, plain) per redraw."""
    with tempfile.TemporaryDirectory(prefix="chip8-counted-") as workdir:
        print("1/2 instructions per loop iteration ...", flush=True)
        loop = per_iteration([chip8, idle], LOOP_ITERATIONS, limit, workdir, trace=trace)
        loop_floor = per_iteration([floor], LOOP_ITERATIONS, limit, workdir, trace=trace)
        print("2/2 instructions per full-screen redraw ...", flush=True)
        # Rasterising on the main thread: the work is the same, and no thread's share of it
        # depends on how the scheduler ran them.
        serial = {"LP_NUM_THREADS": "0"}
        engine = per_iteration([redraw, "engine"], REDRAW_ITERATIONS, limit, workdir, serial)
        plain = per_iteration([redraw, "plain"], REDRAW_ITERATIONS, limit, workdir, serial)
    return (loop, loop_floor), (engine, plain)
