// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// One machine instruction, CHIP8::EmulateCycle, with the machine's standard output (its trace)
// going to /dev/null; the benchmark's own report still goes where standard output went.
// Beside it, the trace write alone: what every cycle must do whatever the instruction.
#include "chip8.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
    // Resets the machine with `words` at 0x200.
    void Load(std::initializer_list<unsigned short> words)
    {
        CHIP8::Reset();
        unsigned address = 0x200;
        for (unsigned short word : words)
        {
            CHIP8::MEMORY[address++] = static_cast<unsigned char>(word >> 8);
            CHIP8::MEMORY[address++] = static_cast<unsigned char>(word & 0xFF);
        }
    }

    // 1200: a jump to itself, the cheapest instruction there is.
    void BM_EmulateCycleJump(benchmark::State& state)
    {
        Load({0x1200});
        for (auto _ : state)
            CHIP8::EmulateCycle();
    }
    BENCHMARK(BM_EmulateCycleJump);

    // 7001, 8014, 1200: an add, a register add with carry, the jump back.
    void BM_EmulateCycleArithmetic(benchmark::State& state)
    {
        Load({0x7001, 0x8014, 0x1200});
        for (auto _ : state)
            CHIP8::EmulateCycle();
    }
    BENCHMARK(BM_EmulateCycleArithmetic);

    // D01F, 1200: an 8 x 15 sprite drawn (and erased) at (0, 0) from the font, the jump back.
    void BM_EmulateCycleDraw(benchmark::State& state)
    {
        Load({0xD01F, 0x1200});
        for (auto _ : state)
            CHIP8::EmulateCycle();
        CHIP8::REDRAW_REQUIRED = false;
    }
    BENCHMARK(BM_EmulateCycleDraw);

    // The three trace lines of the jump, written with one fwrite: the floor of a cycle.
    void BM_TraceWriteOnly(benchmark::State& state)
    {
        static constexpr char Trace[] =
            "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 512\nCurrent OPCODE: 0x1200\n";
        for (auto _ : state)
            std::fwrite(Trace, 1, sizeof Trace - 1, stdout);
    }
    BENCHMARK(BM_TraceWriteOnly);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The report keeps the original standard output; the machine's stdout goes to /dev/null.
    const int report = dup(STDOUT_FILENO);
    std::ofstream out("/proc/self/fd/" + std::to_string(report));
    if (report < 0 || !out || std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        std::fprintf(stderr, "cannot send standard output to /dev/null\n");
        return 1;
    }
    // Colours only for a terminal, as the default reporter decides.
    benchmark::ConsoleReporter reporter(isatty(report) ? benchmark::ConsoleReporter::OO_Defaults
                                                       : benchmark::ConsoleReporter::OO_None);
    reporter.SetOutputStream(&out);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
