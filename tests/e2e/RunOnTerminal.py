#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

"""./run.sh's way of starting chip8 (run_chip8 of scripts/common.sh) as a person meets it: on a
terminal (a pseudo-terminal here) the trace is not shown, one line says how to keep or watch it
and the diagnostics still are; piped, chip8's output is as it is.

    RunOnTerminal.py CHIP8 SOURCE_DIR IDLE_PROGRAM
"""

import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time

CHIP8, SOURCE, IDLE = sys.argv[1:4]
TYPED = "./run.sh game.ch8"
HINT = (f"The trace is not shown on a terminal: to keep it, run {TYPED} > trace.txt; "
        f"to watch it, {TYPED} | less\n")
failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}:\n  got      {actual!r}\n  expected {expected!r}")


def run_chip8(arguments, terminal, seconds=None):
    """run_chip8 on `arguments`, its standard output and error on a new terminal or a pipe, in a
    process group of its own; after `seconds`, SIGTERM to the group (as a closed terminal's
    SIGHUP would be). Returns what it wrote (on a terminal, newlines as the terminal shows them
    undone) and its status, -N for signal N."""
    command = ["bash", "-c", 'source "$0/scripts/common.sh" && run_chip8 "$1" "${@:2}"', SOURCE, TYPED, CHIP8]
    if terminal:
        master, slave = pty.openpty()
        process = subprocess.Popen(command + arguments, stdin=slave, stdout=slave, stderr=slave,
                                   start_new_session=True)
        os.close(slave)
    else:
        master = None
        process = subprocess.Popen(command + arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   start_new_session=True)
    deadline = time.monotonic() + 60
    stop_at = time.monotonic() + seconds if seconds is not None else None
    output = b""
    source = master if terminal else process.stdout.fileno()
    while time.monotonic() < deadline:
        if stop_at is not None and time.monotonic() >= stop_at:
            os.killpg(process.pid, signal.SIGTERM)
            stop_at = None
        ready, _, _ = select.select([source], [], [], 0.1)
        if not ready:
            continue
        try:
            chunk = os.read(source, 65536)
        except OSError:  # the terminal's last writer is gone
            chunk = b""
        if not chunk:
            break
        output += chunk
    status = process.wait(10)
    if master is not None:
        os.close(master)
    text = output.decode(errors="replace")
    return (text.replace("\r\n", "\n") if terminal else text), status


with tempfile.TemporaryDirectory(prefix="chip8-run-sh-") as scratch:
    missing = os.path.join(scratch, "missing.ch8")

    output, status = run_chip8([missing], terminal=True)
    check("missing file on a terminal: what it shows", output, HINT + f"Failed to open ROM from path: {missing}\n")
    check("missing file on a terminal: status", status, 1)

    # Hundreds of thousands of cycles, none of them shown.
    output, status = run_chip8([IDLE], terminal=True, seconds=2)
    check("a running program on a terminal: what it shows", output, HINT)
    check("a running program on a terminal: ended by SIGTERM", status in (128 + signal.SIGTERM, -signal.SIGTERM), True)

    output, status = run_chip8([missing], terminal=False)
    direct = subprocess.run([CHIP8, missing], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    # The engine's start-up lines name addresses, which differ from run to run.
    def lines(text):
        return [line for line in text.splitlines() if "ObjectChain->" not in line]
    check("missing file, piped: what it writes", lines(output), lines(direct.stdout))
    check("missing file, piped: status", status, direct.returncode)

    output, status = run_chip8([IDLE], terminal=False, seconds=1)
    check("a running program, piped: the trace flows", "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 512\n"
          "Current OPCODE: 0x1200\n" in output and HINT not in output, True)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
