// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Runs the interpreter from an arbitrary machine state: the input fills the registers
// (PC, I and SP included), the stack, timers, keypad, random seed, memory and screen.
//
// Input layout, every field optional (a short input leaves the power-on values):
//   0..15   V0 to VF
//   16..21  I, PC, SP (16-bit little-endian each)
//   22..53  STACK, 16 little-endian words
//   54, 55  delay and sound timer
//   56..71  KEYPAD, raw bytes
//   72..75  seed of the random source
//   76..    memory, from 0x200 up and wrapping round to 0x1FF (at most 4096 bytes)
//   then    the screen, one bit per cell (at most 256 bytes)
//
// Standard output goes to /dev/null. The number of cycles executed is printed to standard
// error at exit, as "chip8_fuzz_cycles: <n> cycles executed".

#include "chip8.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    // Enough for loops, calls and key waits to play out, few enough to keep inputs fast.
    constexpr int CYCLES_PER_INPUT = 4000;

    unsigned long long CyclesExecuted = 0;

    // Reads the input front to back; what is past its end reads as absent.
    class Reader
    {
    public:
        Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

        // Copies up to `count` bytes into `out` and returns how many there were.
        size_t take(void* out, size_t count)
        {
            const size_t available = count < m_Size - m_Position ? count : m_Size - m_Position;
            if (available != 0)
                std::memcpy(out, m_Data + m_Position, available);
            m_Position += available;
            return available;
        }

        // A little-endian word; `fallback` when the input has run out.
        unsigned short word(unsigned short fallback)
        {
            uint8_t bytes[2];
            if (take(bytes, 2) != 2)
                return fallback;
            return static_cast<unsigned short>(bytes[0] | bytes[1] << 8);
        }

        size_t remaining() const { return m_Size - m_Position; }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_Position = 0;
    };

    void ReportCycles()
    {
        std::fprintf(stderr, "chip8_fuzz_cycles: %llu cycles executed\n", CyclesExecuted);
    }

    void Fail(const char* what)
    {
        std::fprintf(stderr, "chip8_fuzz_cycles: %s\n", what);
        std::abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0)
        Fail("cannot send standard output to /dev/null");
    close(null);
    std::atexit(ReportCycles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace CHIP8;

    std::memset(KEYPAD, 0, sizeof KEYPAD);
    Reset();

    Reader input(data, size);
    input.take(V, sizeof V);
    INDEX_REGISTER = input.word(INDEX_REGISTER);
    PROGRAM_COUNTER = input.word(PROGRAM_COUNTER);
    STACK_POINTER = input.word(STACK_POINTER);
    for (unsigned short& entry : STACK)
        entry = input.word(entry);
    input.take(&DELAY_TIMER, 1);
    input.take(&SOUND_TIMER, 1);
    input.take(KEYPAD, sizeof KEYPAD);

    // Reset seeded from the clock; a fixed seed keeps every input reproducible.
    uint8_t seed[4] = {};
    input.take(seed, sizeof seed);
    std::srand(static_cast<unsigned int>(seed[0] | seed[1] << 8 | seed[2] << 16 | uint32_t{seed[3]} << 24));

    const size_t high = input.take(MEMORY + 0x200, sizeof MEMORY - 0x200);
    if (high == sizeof MEMORY - 0x200)
        input.take(MEMORY, 0x200);

    uint8_t screen[sizeof PIXELS / 8] = {};
    input.take(screen, sizeof screen);
    for (size_t cell = 0; cell < sizeof PIXELS; ++cell)
        PIXELS[cell] = (screen[cell / 8] >> (cell % 8)) & 1;

    const bool stackInRange = STACK_POINTER <= 16;
    for (int cycle = 0; cycle < CYCLES_PER_INPUT; ++cycle)
        EmulateCycle();
    CyclesExecuted += CYCLES_PER_INPUT;

    // What the machine itself maintains, whatever it ran.
    for (unsigned char cell : PIXELS)
        if (cell > 1)
            Fail("a screen cell holds something other than 0 or 1");
    if (stackInRange && STACK_POINTER > 16)
        Fail("the stack pointer left the stack");
    return 0;
}
