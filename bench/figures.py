#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

"""Measures the emulator's four performance figures, each beside its reference (floor).

Usage (under an X server started with -noreset, as ./bench.sh runs it):
    figures.py BUILD_DIR [--runs N] [--micro]
    figures.py BUILD_DIR --counted

BUILD_DIR is a release build with CHIP8_BUILD_BENCHMARKS=ON. Every figure is the median of
N runs (default 5); the reference is measured in the same way in the same run, alternating
with the emulator so that a change in the machine's load hits both alike.

1. Instructions per second of the real chip8 on a program that never draws, standard output
   to a file, against floor_loop (one event poll, the seventeen key reads and the trace lines
   per iteration). Counted in steady state: the growth of the output file over a window,
   divided by the size of one instruction's trace; both programs run, and take turns in 4 x N
   windows of half a second, the other one stopped meanwhile.
2. Milliseconds per full-screen redraw (2048 quads), engine against plain GL, from the Google
   Benchmark program bench_redraw (engine and plain loop interleaved in one process, 5 x N
   short repetitions of each).
3. Milliseconds from process start to the first presented frame (first_frame probe) of chip8
   on a program that draws at once, against plain_redraw, the same frame in plain GL.
4. Peak resident memory (ru_maxrss from wait4) of chip8 running the bundled demo for a few
   seconds, against plain_redraw running as long.

With --counted, instead: instructions executed per loop iteration of chip8 and floor_loop, and
per full-screen redraw of the engine and the plain GL frame, counted by callgrind (counted.py).
"""

import argparse
import collections
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import counted

# The trace of one executed instruction of a jump to itself at 0x200.
TRACE = b"Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 512\nCurrent OPCODE: 0x1200\n"

SETTLE_S = 1.0    # start-up left behind before counting instructions
RESUME_S = 0.1    # a stopped program running again before its window starts
WINDOW_S = 0.5    # one counting window
MEMORY_S = 3.0    # length of a run measured for memory

# One line of the table: the figure, its reference, how to print them, the goal, and the
# spread of the runs (empty where the benchmark reports only a median).
Row = collections.namedtuple("Row", "name value reference fmt op goal unit spread reference_spread")


def fail(message):
    print(f"figures.py: {message}", file=sys.stderr)
    sys.exit(1)


def end(process):
    """Ends a child with SIGTERM; returns its resource usage."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(process.pid, 0)
    process.returncode = 0  # reaped here; keeps Popen from waiting again
    return usage


def instructions_per_second(commands, rounds, workdir):
    """Trace lines written per second by each command, standard output to a file, in steady
    state. Both run from the start, but only one at a time: each is stopped (SIGSTOP) while the
    other is counted, and they take turns in short windows, so that a change in the machine's
    load hits both alike. Returns the per-window rates of each command."""
    processes, paths = [], []
    for index, command in enumerate(commands):
        path = os.path.join(workdir, f"trace{index}.out")
        with open(path, "wb") as out:
            processes.append(subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL))
        paths.append(path)
        time.sleep(SETTLE_S)  # start-up left behind
        processes[-1].send_signal(signal.SIGSTOP)
    rates = [[] for _ in commands]
    try:
        for _ in range(rounds):
            for process, path, rate in zip(processes, paths, rates):
                if process.poll() is not None:
                    fail(f"{process.args[0]} ended early")
                process.send_signal(signal.SIGCONT)
                time.sleep(RESUME_S)
                size1, t1 = os.stat(path).st_size, time.monotonic()
                time.sleep(WINDOW_S)
                size2, t2 = os.stat(path).st_size, time.monotonic()
                process.send_signal(signal.SIGSTOP)
                rate.append((size2 - size1) / len(TRACE) / (t2 - t1))
    finally:
        for process in processes:
            process.send_signal(signal.SIGCONT)
            end(process)
    # What was counted must be the trace of the jump, nothing else.
    for command, path in zip(commands, paths):
        with open(path, "rb") as trace:
            trace.seek(os.stat(path).st_size // 2)
            sample = trace.read(len(TRACE) * 200)
        start = sample.find(TRACE)
        if start < 0 or start >= len(TRACE) or sample[start:start + len(TRACE) * 100] != TRACE * 100:
            fail(f"{command[0]} did not write the expected trace")
        os.remove(path)
    return rates


def redraw_milliseconds(binary, runs, workdir):
    """Medians of the engine's and the plain loop's redraw over 5 x `runs` short repetitions of
    each (0.2 s, some 40 frames), run in random order: the machine's load drifts on a scale of
    seconds, and many short interleaved repetitions spread it evenly over both."""
    out = os.path.join(workdir, "redraw.json")
    subprocess.run([binary, f"--benchmark_repetitions={5 * runs}", "--benchmark_min_time=0.2",
                    "--benchmark_enable_random_interleaving=true",
                    "--benchmark_report_aggregates_only=true", f"--benchmark_out={out}",
                    "--benchmark_out_format=json"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(out) as results:
        data = json.load(results)
    medians = {}
    for entry in data["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            assert entry["time_unit"] == "ms"
            medians[entry["run_name"].split("/")[0]] = entry["real_time"]
    return medians["BM_EngineRedraw"], medians["BM_PlainGlRedraw"]


def first_frame_milliseconds(probe, command):
    result = subprocess.run([probe, "--"] + command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        fail(f"first frame of {command[0]}: {result.stderr.strip()}")
    return float(result.stdout)


def start_up_phases(plain):
    """When each start-up phase of plain_redraw ended, in ms from just before its spawn."""
    result = subprocess.run([plain, "--phases", str(time.monotonic_ns())], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, check=True)
    return dict((key, float(value)) for key, value in (item.split("=") for item in result.stdout.split()))


def peak_resident_kib(command):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(MEMORY_S)
    if process.poll() is not None:
        fail(f"{command[0]} ended early")
    return end(process).ru_maxrss


def busy_cpus(seconds=1.0):
    """CPUs kept busy by other processes over the next `seconds`, from /proc/stat."""
    def sample():
        with open("/proc/stat") as stat:
            fields = [int(value) for value in stat.readline().split()[1:]]
        return sum(fields), fields[3] + fields[4]  # total, idle + iowait
    total1, idle1 = sample()
    time.sleep(seconds)
    total2, idle2 = sample()
    return (os.cpu_count() or 1) * (1.0 - (idle2 - idle1) / max(1, total2 - total1))


def alternate(runs, measure_a, measure_b):
    """Runs the two measurements in turn, `runs` times each; returns both lists."""
    a, b = [], []
    for _ in range(runs):
        a.append(measure_a())
        b.append(measure_b())
    return a, b


def spread(values, fmt):
    return f"{fmt(min(values))} .. {fmt(max(values))}"


def print_table(rows):
    print()
    print(f"{'Figure':44} {'Measured':>14} {'Reference':>14} {'Ratio':>7}  {'Goal':17} Met")
    for row in rows:
        ratio = row.value / row.reference
        checked = row.value if row.unit == "ms" else ratio
        met = checked >= row.goal if row.op == ">=" else checked <= row.goal if row.op == "<=" else checked < row.goal
        goal = f"{row.op} {row.goal} {row.unit}"
        print(f"{row.name:44} {row.fmt(row.value):>14} {row.fmt(row.reference):>14} {ratio:7.3f}  {goal:17} "
              f"{'yes' if met else 'NO'}")


def counted_figures(build):
    """The counted mode: instructions per iteration under callgrind, each beside its floor."""
    bench = os.path.join(build, "bench")
    paths = [os.path.join(build, "chip8"), os.path.join(bench, "programs", "idle.ch8"),
             os.path.join(bench, "floor_loop"), os.path.join(bench, "counted_redraw"),
             os.path.join(bench, "libiteration_limit.so")]
    for path in paths:
        if not os.path.exists(path):
            fail(f"missing {path}: build with CHIP8_BUILD_BENCHMARKS=ON")
    print(f"Instructions counted by callgrind, per iteration: runs of N and 2 N iterations differenced "
          f"(loop: N = {counted.LOOP_ITERATIONS}, redraw: N = {counted.REDRAW_ITERATIONS}).\n")
    (loop, loop_floor), (engine, plain) = counted.figures(*paths, TRACE)
    count = lambda v: f"{v:,.1f}"
    print_table([Row("1. instructions per loop iteration, jump", loop, loop_floor, count, "<=", 1.10, "x floor", "", ""),
                 Row("2. instructions per full-screen redraw", engine, plain, count, "<=", 1.03, "x plain GL", "", "")])
    print()
    print("References: 1. floor_loop: one event poll, 17 key reads and the trace per iteration, standard")
    print("output to a file for both; 2. the same frame straight against GL, in the same process.")
    print("The loop condition's glfwWindowShouldClose is the limit's, and left out of both counts.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--micro", action="store_true", help="then run the hot-path benchmarks too")
    parser.add_argument("--counted", action="store_true",
                        help="instructions per iteration under callgrind instead of the timed figures")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    if args.counted:
        counted_figures(build)
        return
    chip8 = os.path.join(build, "chip8")
    bench = os.path.join(build, "bench")
    idle = os.path.join(bench, "programs", "idle.ch8")
    fill = os.path.join(bench, "programs", "fill.ch8")
    demo = os.path.join(build, "roms", "demo.ch8")
    floor = os.path.join(bench, "floor_loop")
    plain = os.path.join(bench, "plain_redraw")
    probe = os.path.join(bench, "first_frame")
    for path in (chip8, idle, fill, demo, floor, plain, probe, os.path.join(bench, "bench_redraw")):
        if not os.path.exists(path):
            fail(f"missing {path}: build with CHIP8_BUILD_BENCHMARKS=ON")

    busy = busy_cpus()
    print(f"CPUs busy with other work before measuring: {busy:.2f} of {os.cpu_count()}"
          + ("  (a busy machine: the figures will be noisy; retry when it is quiet)" if busy > 0.3 else ""))
    print(f"Medians of {args.runs} runs each (item 1: {4 * args.runs} windows, item 2: {5 * args.runs} short "
          "repetitions); emulator and reference alternate.\n")

    rows = []
    with tempfile.TemporaryDirectory(prefix="chip8-bench-") as workdir:
        print("1/4 instructions per second ...", flush=True)
        ips, ips_floor = instructions_per_second([[chip8, idle], [floor]], 4 * args.runs, workdir)
        rows.append(Row("1. instructions/s, jump-to-itself program", statistics.median(ips),
                     statistics.median(ips_floor), lambda v: f"{v:,.0f}/s", ">=", 0.9, "x floor",
                     spread(ips, lambda v: f"{v:,.0f}"), spread(ips_floor, lambda v: f"{v:,.0f}")))

        print("2/4 full-screen redraw ...", flush=True)
        engine_ms, plain_ms = redraw_milliseconds(os.path.join(bench, "bench_redraw"), args.runs, workdir)
        rows.append(Row("2. ms per full-screen redraw (2048 quads)", engine_ms, plain_ms, lambda v: f"{v:.3f} ms",
                     "<=", 1.15, "x plain GL", "", ""))

        print("3/4 start-up to first presented frame ...", flush=True)
        start, start_floor = alternate(args.runs, lambda: first_frame_milliseconds(probe, [chip8, fill]),
                                       lambda: first_frame_milliseconds(probe, [plain]))
        rows.append(Row("3. ms from start to first presented frame", statistics.median(start),
                     statistics.median(start_floor), lambda v: f"{v:.1f} ms", "<", 150.0, "ms",
                     spread(start, lambda v: f"{v:.1f}"), spread(start_floor, lambda v: f"{v:.1f}")))

        phases = [start_up_phases(plain) for _ in range(args.runs)]
        phase = {key: statistics.median(run[key] for run in phases) for key in phases[0]}

        print("4/4 peak resident memory ...", flush=True)
        rss, rss_plain = alternate(args.runs, lambda: peak_resident_kib([chip8, demo]),
                                   lambda: peak_resident_kib([plain]))
        rows.append(Row("4. peak resident memory, bundled demo", statistics.median(rss), statistics.median(rss_plain),
                     lambda v: f"{v / 1024:.1f} MiB", "<=", 1.1, "x plain GL",
                     spread(rss, lambda v: f"{v / 1024:.1f}"), spread(rss_plain, lambda v: f"{v / 1024:.1f}")))

    print_table(rows)
    start_row = rows[2]
    if start_row.value >= start_row.goal and start_row.reference >= start_row.goal:
        print(f"   3. is bounded by the plain program's own start-up ({start_row.reference:.1f} ms): the goal lies "
              "below the floor here.")
    print()
    print("Spread (min .. max) of the runs:")
    for row in rows:
        if row.spread:
            print(f"  {row.name:44} {row.spread}  (reference {row.reference_spread})")
    print()
    print("Start-up of the plain GL program, medians in ms from just before its spawn to the end of each")
    print(f"phase: in main {phase['main']:.1f}, glfwInit {phase['init']:.1f}, window with its 3.3 core context "
          f"{phase['window']:.1f},")
    print(f"two shader programs {phase['programs']:.1f}, first frame drawn, swapped and finished {phase['frame']:.1f}.")
    print()
    print("References: 1. floor_loop: one event poll, 17 key reads and the trace per iteration;")
    print("2. the same frame straight against GL, in the same process; 3. and 4. plain_redraw:")
    print("the same frames as a plain GLFW + GL program.")
    print(f"CPUs busy with other work after measuring: {busy_cpus():.2f} of {os.cpu_count()}")

    if args.micro:
        for name in sorted(os.listdir(bench)):
            if name.startswith("bench_") and os.access(os.path.join(bench, name), os.X_OK):
                print(f"\n== {name}", flush=True)
                # The engine's own log lines (coloured, on standard output) are left out.
                result = subprocess.run([os.path.join(bench, name)], stdout=subprocess.PIPE, text=True)
                print("".join(line for line in result.stdout.splitlines(True) if "\x1b[" not in line), end="")


if __name__ == "__main__":
    main()
