// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "chip8.h"
#include "MachineHelpers.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

using namespace MachineTest;

TEST(Machine, ResetRestoresPowerOnStateButKeepsKeypad)
{
    // Every field gets a value that differs from its power-on state, so a zero afterwards proves
    // that Reset wrote it.
    std::memset(CHIP8::MEMORY, 0xAB, sizeof CHIP8::MEMORY);
    std::memset(CHIP8::V, 0x11, sizeof CHIP8::V);
    std::memset(CHIP8::STACK, 0x22, sizeof CHIP8::STACK);
    std::memset(CHIP8::PIXELS, 1, sizeof CHIP8::PIXELS);
    CHIP8::INDEX_REGISTER = 0x123;
    CHIP8::PROGRAM_COUNTER = 0x456;
    CHIP8::STACK_POINTER = 5;
    CHIP8::CURRENT_OPCODE = 0x789A;
    CHIP8::DELAY_TIMER = 7;
    CHIP8::SOUND_TIMER = 8;
    CHIP8::REDRAW_REQUIRED = true;
    CHIP8::KEYPAD[3] = 1;
    CHIP8::KEYPAD[0xF] = 1;

    const std::string out = JXTest::CaptureStdout([] { CHIP8::Reset(); });

    EXPECT_EQ(out, "");
    // The font takes the first 80 bytes, 0x00 to 0x4F, which is why the check for zeros starts at
    // 0x50.
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY, CHIP8_FONTSET, 80), 0);
    for (int address = 0x50; address < 4096; ++address)
        ASSERT_EQ(CHIP8::MEMORY[address], 0) << "address " << address;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(CHIP8::V[i], 0);
        EXPECT_EQ(CHIP8::STACK[i], 0);
    }
    for (unsigned char cell : CHIP8::PIXELS)
        ASSERT_EQ(cell, 0);
    EXPECT_EQ(CHIP8::INDEX_REGISTER, 0);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x200);
    EXPECT_EQ(CHIP8::STACK_POINTER, 0);
    EXPECT_EQ(CHIP8::CURRENT_OPCODE, 0);
    EXPECT_EQ(CHIP8::DELAY_TIMER, 0);
    EXPECT_EQ(CHIP8::SOUND_TIMER, 0);
    EXPECT_FALSE(CHIP8::REDRAW_REQUIRED);
    // Only keys 3 and F were pressed above, and both must still be down after the reset.
    const unsigned char keys[16] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(CHIP8::KEYPAD, keys, 16), 0);
}

TEST(Machine, FontHoldsSixteenGlyphsOfFiveRows)
{
    // Spot checks of the glyph table: 0, 1, 8, B and F.
    const unsigned char zero[5] = {0xF0, 0x90, 0x90, 0x90, 0xF0};
    const unsigned char one[5] = {0x20, 0x60, 0x20, 0x20, 0x70};
    const unsigned char eight[5] = {0xF0, 0x90, 0xF0, 0x90, 0xF0};
    const unsigned char b[5] = {0xE0, 0x90, 0xE0, 0x90, 0xE0};
    const unsigned char f[5] = {0xF0, 0x80, 0xF0, 0x80, 0x80};
    // Glyph n starts at byte 5 * n: 8 is at 40, B (11) at 55 and F (15) at 75.
    EXPECT_EQ(std::memcmp(CHIP8_FONTSET + 0, zero, 5), 0);
    EXPECT_EQ(std::memcmp(CHIP8_FONTSET + 5, one, 5), 0);
    EXPECT_EQ(std::memcmp(CHIP8_FONTSET + 40, eight, 5), 0);
    EXPECT_EQ(std::memcmp(CHIP8_FONTSET + 55, b, 5), 0);
    EXPECT_EQ(std::memcmp(CHIP8_FONTSET + 75, f, 5), 0);
    // Glyphs are four pixels wide and sit in the high half of each byte, so the low half is empty
    // in every row.
    for (unsigned char row : CHIP8_FONTSET)
        EXPECT_EQ(row & 0x0F, 0);
}

TEST(Machine, TracePrintsProgramCounterInDecimalAndWordInHex)
{
    PowerOn();
    Program(0x200, {0x00E0});
    // 0x200 is 512. The counter is printed without padding, while the word always has four digits,
    // so 0x00E0 keeps its leading zeros.
    EXPECT_EQ(Cycle(), "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 512\nCurrent OPCODE: 0x00E0\n");
    EXPECT_EQ(CHIP8::CURRENT_OPCODE, 0x00E0);

    // Widest and narrowest counters, and upper-case hex digits.
    struct Case
    {
        unsigned short pc;
        unsigned short word;
        const char* expected;
    };
    // None of these words prints a line of its own, so the trace is the whole output. For counter
    // 65534 the fetch wraps, and the word is read from address 4094.
    const Case cases[] = {
        {0, 0xABCD, "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 0\nCurrent OPCODE: 0xABCD\n"},
        {9, 0x6A0F, "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 9\nCurrent OPCODE: 0x6A0F\n"},
        {4094, 0x1FFE, "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 4094\nCurrent OPCODE: 0x1FFE\n"},
        {65534, 0x1200, "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 65534\nCurrent OPCODE: 0x1200\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pc);
        Program(c.pc, {c.word});
        CHIP8::PROGRAM_COUNTER = c.pc;
        EXPECT_EQ(Cycle(), c.expected);
    }

    // Every decimal width, on a word that leaves the counter where it is.
    const unsigned short counters[] = {10, 99, 100, 999, 1000, 9999, 10000, 65535};
    for (unsigned short pc : counters)
    {
        SCOPED_TRACE(pc);
        Program(pc, {0x8008});
        CHIP8::PROGRAM_COUNTER = pc;
        EXPECT_EQ(Cycle(), Trace(pc, 0x8008) + "Unknown Opcode: 0x8008\n");
    }

    // Every counter, and every value of the word's low byte and second digit (6XNN prints
    // nothing more), against printf: the digits come from tables of pairs.
    std::string expected;
    // One capture surrounds all 65536 cycles instead of one for each. Every turn writes its own
    // word and sets the counter, so no cycle depends on where the last one left off. Counter
    // 0x1ABC, for example, runs 0x6ABC, and each of the 4096 words comes up sixteen times.
    const std::string printed = JXTest::CaptureStdout([&] {
        for (unsigned int pc = 0; pc <= 0xFFFF; ++pc)
        {
            const auto word = static_cast<unsigned short>(0x6000 | (pc & 0xFFF));
            Program(pc, {word});
            CHIP8::PROGRAM_COUNTER = static_cast<unsigned short>(pc);
            CHIP8::EmulateCycle();
            expected += Trace(pc, word);
        }
    });
    // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both strings, several
    // megabytes each, on a failure. The four-iterator mismatch copes with different lengths: if
    // one text is a prefix of the other, the reported offset is the shorter length.
    EXPECT_TRUE(printed == expected)
        << "first difference at byte "
        << std::mismatch(printed.begin(), printed.end(), expected.begin(), expected.end()).first - printed.begin();
}

TEST(Machine, FetchWrapsAtEndOfMemoryWhileProgramCounterStaysUnmasked)
{
    PowerOn();
    // The two bytes of the word lie at opposite ends of memory and form 0x1234, a jump to 0x234.
    // Landing there shows that the low byte came from address 0.
    CHIP8::MEMORY[0xFFF] = 0x12;
    CHIP8::MEMORY[0x000] = 0x34;
    CHIP8::PROGRAM_COUNTER = 0xFFF;
    EXPECT_EQ(Cycle(), Trace(4095, 0x1234));
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x234);

    // A counter past 0xFFF reads memory modulo 4096 and is traced as it is.
    Program(0x300, {0x6042});
    // 0x1300 modulo 0x1000 is 0x300, where the word was placed. The advance gives 0x1302, not
    // 0x302, so only the fetch address is masked.
    CHIP8::PROGRAM_COUNTER = 0x1300;
    EXPECT_EQ(Cycle(), Trace(0x1300, 0x6042));
    EXPECT_EQ(CHIP8::V[0], 0x42);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x1302);

    // The counter wraps modulo 65536 on an ordinary advance.
    CHIP8::PROGRAM_COUNTER = 0xFFFE;
    Program(0xFFE, {0x6001});
    EXPECT_EQ(Cycle(), Trace(65534, 0x6001));
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0);
}

TEST(Machine, ZeroWordAdvancesWithoutTimerStep)
{
    PowerOn();
    CHIP8::DELAY_TIMER = 3;
    CHIP8::SOUND_TIMER = 1;
    // Memory is zero after PowerOn, so no program is needed. The output alone already rules out a
    // timer step: with the sound timer at 1, a step would have added the beep.
    EXPECT_EQ(Cycle(), Trace(0x200, 0x0000));
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x202);
    EXPECT_EQ(CHIP8::DELAY_TIMER, 3);
    EXPECT_EQ(CHIP8::SOUND_TIMER, 1);
}

TEST(Machine, TimersStepOncePerExecutedInstruction)
{
    PowerOn();
    // V0 = 5, then delay timer = V0, then an unknown word at 0x204 where the counter stays, so
    // further cycles only run the timer down.
    Program(0x200, {0x6005, 0xF015, 0x8008});
    Cycle();
    Cycle();
    // FX15 loads 5 and the same cycle steps it.
    EXPECT_EQ(CHIP8::DELAY_TIMER, 4);
    // An unrecognised word still steps the timers.
    for (int i = 0; i < 3; ++i)
        Cycle();
    EXPECT_EQ(CHIP8::DELAY_TIMER, 1);
    Cycle();
    Cycle();
    // The timer went from 1 to 0 in the first of these two cycles and stayed there in the second,
    // so it stops at zero instead of wrapping to 255.
    EXPECT_EQ(CHIP8::DELAY_TIMER, 0);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x204);
}

TEST(Machine, SoundTimerBeepsOnceWhenItRunsOut)
{
    PowerOn();
    // The word at 0x208 jumps to itself, which lets time pass with nothing but trace output. The
    // last two words, at 0x20A and 0x20C, are reached only by setting the counter by hand.
    Program(0x200, {0x6001, 0xF018, 0x6003, 0xF018, 0x1208, 0x6000, 0xF018});
    Cycle();
    // FX18 with 1: the same cycle runs the timer out.
    EXPECT_EQ(Cycle(), Trace(0x202, 0xF018) + "\aBEEP!\n");
    EXPECT_EQ(CHIP8::SOUND_TIMER, 0);

    Cycle();
    // The timer is loaded with 3 and stepped to 2 in the same cycle. The beep belongs to the step
    // from 1 to 0, so it comes two cycles later and isn't repeated once the timer rests at 0.
    EXPECT_EQ(Cycle(), Trace(0x206, 0xF018));
    EXPECT_EQ(CHIP8::SOUND_TIMER, 2);
    EXPECT_EQ(Cycle(), Trace(0x208, 0x1208));
    EXPECT_EQ(CHIP8::SOUND_TIMER, 1);
    EXPECT_EQ(Cycle(), Trace(0x208, 0x1208) + "\aBEEP!\n");
    EXPECT_EQ(Cycle(), Trace(0x208, 0x1208));
    EXPECT_EQ(CHIP8::SOUND_TIMER, 0);

    // FX18 with 0 never beeps.
    CHIP8::PROGRAM_COUNTER = 0x20A;
    Cycle();
    EXPECT_EQ(Cycle(), Trace(0x20C, 0xF018));
}

TEST(Machine, BeepFollowsTraceAndPrecedesDelayStep)
{
    PowerOn();
    Program(0x200, {0x8008});
    CHIP8::SOUND_TIMER = 1;
    CHIP8::DELAY_TIMER = 1;
    // Fixes the order of the output within a cycle: the trace, then the instruction's own message,
    // then the beep. Both timers reach zero in this one cycle.
    EXPECT_EQ(Cycle(), Trace(0x200, 0x8008) + "Unknown Opcode: 0x8008\n\aBEEP!\n");
    EXPECT_EQ(CHIP8::DELAY_TIMER, 0);
}

TEST(Machine, WaitForKeyRepeatsWithFrozenTimers)
{
    PowerOn();
    Program(0x200, {0xF50A});
    CHIP8::DELAY_TIMER = 5;
    CHIP8::SOUND_TIMER = 1;
    // While no key is down the cycle ends before the timer step and the counter stays, so the same
    // word is fetched again. With the sound timer at 1, any step would also show up as a beep.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Cycle(), Trace(0x200, 0xF50A));
        EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x200);
        EXPECT_EQ(CHIP8::DELAY_TIMER, 5);
        EXPECT_EQ(CHIP8::SOUND_TIMER, 1);
    }

    // With several keys down the highest wins; then the cycle completes normally.
    CHIP8::KEYPAD[0x3] = 1;
    CHIP8::KEYPAD[0xA] = 1;
    // The register receives the key's number, 0xA, and not the pressed state. The timers move
    // again in this cycle: the delay goes from 5 to 4, and the sound timer's last step beeps.
    EXPECT_EQ(Cycle(), Trace(0x200, 0xF50A) + "\aBEEP!\n");
    EXPECT_EQ(CHIP8::V[5], 0xA);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x202);
    EXPECT_EQ(CHIP8::DELAY_TIMER, 4);
}

TEST(Machine, UnknownWordRepeatsForever)
{
    PowerOn();
    Program(0x200, {0x8008});
    for (int i = 0; i < 3; ++i)
    {
        // The message is printed on every pass, not just the first time the word is met.
        EXPECT_EQ(Cycle(), Trace(0x200, 0x8008) + "Unknown Opcode: 0x8008\n");
        EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x200);
    }
}

TEST(Machine, CallAndReturnTraceTheStoredAddress)
{
    PowerOn();
    Program(0x200, {0x2300});
    Program(0x300, {0x00EE});
    // A call stores its own address, 0x200, not that of the next instruction. The return adds the
    // 2, which is why execution continues at 0x202.
    EXPECT_EQ(Cycle(), Trace(0x200, 0x2300) + "PC put on stack: 0x0200\n");
    EXPECT_EQ(CHIP8::STACK_POINTER, 1);
    EXPECT_EQ(CHIP8::STACK[0], 0x200);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x300);

    EXPECT_EQ(Cycle(), Trace(0x300, 0x00EE) + "PC from stack: 0x0200\n");
    EXPECT_EQ(CHIP8::STACK_POINTER, 0);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x202);

    // The 0?EE and 0?E0 groups ignore the second nibble.
    Program(0x202, {0x2400});
    Program(0x400, {0x01EE});
    Cycle();
    EXPECT_EQ(Cycle(), Trace(0x400, 0x01EE) + "PC from stack: 0x0202\n");
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x204);
}

TEST(Machine, SeventeenthNestedCallOverflows)
{
    PowerOn();
    // Each subroutine calls the next one two bytes on.
    for (unsigned int i = 0; i < 17; ++i)
        Program(0x300 + 2 * i, {static_cast<unsigned short>(0x2302 + 2 * i)});
    CHIP8::PROGRAM_COUNTER = 0x300;
    CHIP8::DELAY_TIMER = 20;
    for (unsigned int i = 0; i < 16; ++i)
        EXPECT_EQ(Cycle(), Trace(0x300 + 2 * i, 0x2302 + 2 * i) + WordLine("PC put on stack: ", 0x300 + 2 * i));
    EXPECT_EQ(CHIP8::STACK_POINTER, 16);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x320);

    // A refused call must change neither the stack nor the counter, so the second pass meets the
    // same word and fails in the same way.
    unsigned short stack[16];
    std::memcpy(stack, CHIP8::STACK, sizeof stack);
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        EXPECT_EQ(Cycle(), Trace(0x320, 0x2322) + "Stack overflow: 0x2322\n");
        EXPECT_EQ(CHIP8::STACK_POINTER, 16);
        EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x320);
        EXPECT_EQ(std::memcmp(stack, CHIP8::STACK, sizeof stack), 0);
    }
    // The timer step still happens on an overflow.
    EXPECT_EQ(CHIP8::DELAY_TIMER, 2);
}

TEST(Machine, CallToAnOddAddressRunsThereAndReturnsAfterTheCall)
{
    PowerOn();
    Program(0x200, {0x2301});
    // 0x6A07 lies at 0x301 and 0x302, and the return at 0x303 and 0x304: the fetch doesn't require
    // an even address.
    Program(0x301, {0x6A07, 0x00EE});
    EXPECT_EQ(Cycle(), Trace(0x200, 0x2301) + "PC put on stack: 0x0200\n");
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x301);
    EXPECT_EQ(Cycle(), Trace(0x301, 0x6A07));
    EXPECT_EQ(CHIP8::V[0xA], 7);
    EXPECT_EQ(Cycle(), Trace(0x303, 0x00EE) + "PC from stack: 0x0200\n");
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x202);
    EXPECT_EQ(CHIP8::STACK_POINTER, 0);
}

TEST(Machine, FullStackUnwindsToTheFirstCaller)
{
    PowerOn();
    // Level i at 0x300 + 4i calls level i + 1, then returns. Level 16 is one call too deep.
    for (unsigned int i = 0; i < 16; ++i)
        Program(0x300 + 4 * i, {static_cast<unsigned short>(0x2304 + 4 * i), 0x00EE});
    Program(0x340, {0x2344});
    CHIP8::PROGRAM_COUNTER = 0x300;
    for (unsigned int i = 0; i < 16; ++i)
        Cycle();
    ASSERT_EQ(CHIP8::STACK_POINTER, 16);
    ASSERT_EQ(CHIP8::PROGRAM_COUNTER, 0x340);
    EXPECT_EQ(Cycle(), Trace(0x340, 0x2344) + "Stack overflow: 0x2344\n");

    // A return from the full stack goes back to the sixteenth caller, and so on down to the first.
    Program(0x340, {0x00EE});
    EXPECT_EQ(Cycle(), Trace(0x340, 0x00EE) + "PC from stack: 0x033C\n");
    EXPECT_EQ(CHIP8::STACK_POINTER, 15);
    // For i = 15 the return at 0x33E pops 0x338, level 14's call. The loop ends by popping 0x300,
    // and level 0's own return at 0x302 then finds the stack empty.
    for (unsigned int i = 15; i >= 1; --i)
    {
        EXPECT_EQ(Cycle(), Trace(0x300 + 4 * i + 2, 0x00EE) + WordLine("PC from stack: ", 0x300 + 4 * (i - 1)));
        EXPECT_EQ(CHIP8::STACK_POINTER, i - 1);
    }
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x302);
    EXPECT_EQ(Cycle(), Trace(0x302, 0x00EE) + "Stack underflow: 0x00EE\n");
    EXPECT_EQ(CHIP8::STACK_POINTER, 0);
}

TEST(Machine, ReturnWithEmptyStackUnderflows)
{
    PowerOn();
    Program(0x200, {0x00EE});
    CHIP8::DELAY_TIMER = 2;
    // The counter stays on the return, so it would underflow again on the next cycle, yet the
    // timer still steps from 2 to 1.
    EXPECT_EQ(Cycle(), Trace(0x200, 0x00EE) + "Stack underflow: 0x00EE\n");
    EXPECT_EQ(CHIP8::STACK_POINTER, 0);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x200);
    EXPECT_EQ(CHIP8::DELAY_TIMER, 1);
}

TEST(Machine, StackPointerBeyondStackIsFullForCallsAndEmptyForReturns)
{
    // Values the machine doesn't reach through its own calls and returns. Calls need a pointer
    // from 0 to 15 and returns one from 1 to 16. Checks for exactly 16 or exactly 0 would let
    // these through and index outside the sixteen entries.
    const unsigned short pointers[] = {17, 0x100, 0xFFFF};
    for (unsigned short pointer : pointers)
    {
        SCOPED_TRACE(pointer);
        PowerOn();
        Program(0x200, {0x2ABC});
        CHIP8::STACK_POINTER = pointer;
        EXPECT_EQ(Cycle(), Trace(0x200, 0x2ABC) + "Stack overflow: 0x2ABC\n");
        EXPECT_EQ(CHIP8::STACK_POINTER, pointer);

        // The refused call left the counter at 0x200, so the return can take its place there. Its
        // second nibble, F, is ignored.
        Program(0x200, {0x0FEE});
        EXPECT_EQ(Cycle(), Trace(0x200, 0x0FEE) + "Stack underflow: 0x0FEE\n");
        EXPECT_EQ(CHIP8::STACK_POINTER, pointer);
        EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x200);
    }
}

TEST(Machine, RunsSmallProgramWithExactOutput)
{
    PowerOn();
    // Count V0 down from 2 in a subroutine, beeping once, then spin on an unknown word.
    Program(0x200, {
                       0x6002, // 200: V0 = 2
                       0x220A, // 202: call 20A
                       0x3000, // 204: skip if V0 == 0
                       0x1202, // 206: loop
                       0xF0FF, // 208: unknown
                       0x70FF, // 20A: V0 -= 1
                       0x6101, // 20C: V1 = 1
                       0xF118, // 20E: sound timer = 1
                       0x00EE, // 210: return
                   });
    std::string expected;
    expected += Trace(0x200, 0x6002);
    // V0 is 1 after the first call, so the skip at 0x204 isn't taken and 0x206 jumps back. After
    // the second call it is 0 and the skip lands on 0x208. Adding 0xFF modulo 256 subtracts 1.
    // Each pass sets the sound timer to 1, so each pass beeps.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
            expected += Trace(0x206, 0x1202);
        expected += Trace(0x202, 0x220A) + "PC put on stack: 0x0202\n";
        expected += Trace(0x20A, 0x70FF);
        expected += Trace(0x20C, 0x6101);
        expected += Trace(0x20E, 0xF118) + "\aBEEP!\n";
        expected += Trace(0x210, 0x00EE) + "PC from stack: 0x0202\n";
        expected += Trace(0x204, 0x3000);
    }
    expected += Trace(0x208, 0xF0FF) + "Unknown Opcode: 0xF0FF\n";

    const std::string out = JXTest::CaptureStdout([] {
        // One cycle for the first word, six for the first pass, seven for the second with its
        // extra jump, and one for the unknown word: 15.
        for (int i = 0; i < 15; ++i)
            CHIP8::EmulateCycle();
    });
    EXPECT_EQ(out, expected);
    EXPECT_EQ(CHIP8::V[0], 0);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x208);
}

namespace
{
    // V0 to VF after sixteen CXFF draws: the random source's next sixteen bytes.
    std::array<unsigned char, 16> DrawSixteenRandomBytes()
    {
        // The shift binds tighter than the OR, so x = 10 gives 0xCAFF. The mask FF keeps the whole
        // random byte, and each draw goes to its own register.
        for (unsigned int x = 0; x < 16; ++x)
            Program(0x200 + 2 * x, {static_cast<unsigned short>(0xC0FF | x << 8)});
        // Only the counter is set here. There is no PowerOn, as that would reseed the generator
        // and hide the state the caller wants to examine.
        CHIP8::PROGRAM_COUNTER = 0x200;
        JXTest::CaptureStdout([] {
            for (int i = 0; i < 16; ++i)
                CHIP8::EmulateCycle();
        });
        std::array<unsigned char, 16> bytes;
        std::memcpy(bytes.data(), CHIP8::V, 16);
        return bytes;
    }
}

TEST(Machine, ResetSeedsTheRandomSourceFromTheClock)
{
    // Whatever the generator held before, a reset starts it anew. Two different seeds giving the
    // same sixteen bytes is a chance of one in 2^128, so neither check can fail by luck.
    std::srand(7);
    PowerOn();
    const std::array<unsigned char, 16> afterReset = DrawSixteenRandomBytes();
    std::srand(7);
    const std::array<unsigned char, 16> fromSevenAlone = DrawSixteenRandomBytes();
    EXPECT_NE(afterReset, fromSevenAlone);

    // The clock counts in seconds: a machine reset in a later second draws other bytes.
    PowerOn();
    const std::array<unsigned char, 16> first = DrawSixteenRandomBytes();
    // Read after the reset, so it is the same second or a later one. Once the clock has moved past
    // it, the next reset is sure to see a different time. The wait lasts at most about a second,
    // polled every 10 ms.
    const std::time_t resetSecond = std::time(nullptr);
    while (std::time(nullptr) == resetSecond)
        usleep(10000);
    PowerOn();
    EXPECT_NE(DrawSixteenRandomBytes(), first);
}
