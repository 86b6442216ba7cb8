// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "chip8.h"
#include "MachineHelpers.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

using namespace MachineTest;

namespace
{
    // Everything an instruction may change besides memory and the screen, by slot.
    // clang-format off
    enum Slot : int
    {
        // V0 to VF take 0 to 15, so a slot number doubles as the index into CHIP8::V in ReadState
        // and Apply.
        V0 = 0, V1, V2, V3, V4, V5, V6, V7, V8, V9, VA, VB, VC, VD, VE, VF,
        // These follow directly as 16 to 20, which makes SLOT_COUNT 21, the length of State.
        I, PC, SP, DT, ST,
        SLOT_COUNT,
        // Keys start at 32, clear of the state slots, so Apply can tell them apart by one
        // comparison. They have no place in State, so a key in a row's `after` list would index
        // past the array.
        KEY0 = 32, // KEY0 + k: key k is down (setup only)
        // Marks the unused entries of a row's fixed three-element lists; Apply matches no branch
        // for it and the table test skips it.
        NONE = -1,
    };
    // clang-format on

    using State = std::array<unsigned int, SLOT_COUNT>;

    // One slot and the value it takes. The defaults let a row list fewer than three assignments,
    // the rest becoming NONE.
    struct Assign
    {
        int slot = NONE;
        unsigned int value = 0;
    };

    // One table row: `before` is applied, `word` runs for one cycle, and `after` names only what
    // differs from the usual outcome. Any slot left out must keep its value, so the 7XNN row that
    // sets VF to 7 and omits it from `after` checks that VF is still 7.
    struct InstructionCase
    {
        const char* name;
        unsigned short word;
        Assign before[3];
        Assign after[3]; // besides PC = 0x202 and the timer step
    };

    // Copies the machine's globals into one array by slot, widened to unsigned int, so that states
    // taken before and after a cycle can be compared as a whole or slot by slot.
    State ReadState()
    {
        State state{};
        for (int i = 0; i < 16; ++i)
            state[i] = CHIP8::V[i];
        state[I] = CHIP8::INDEX_REGISTER;
        state[PC] = CHIP8::PROGRAM_COUNTER;
        state[SP] = CHIP8::STACK_POINTER;
        state[DT] = CHIP8::DELAY_TIMER;
        state[ST] = CHIP8::SOUND_TIMER;
        return state;
    }

    // Writes one setup value into the machine, narrowed to the width of its target. NONE, PC and
    // SP match no branch and are ignored, so a row cannot set the program counter or stack pointer
    // this way.
    void Apply(const Assign& assign)
    {
        if (assign.slot >= KEY0)
            CHIP8::KEYPAD[assign.slot - KEY0] = static_cast<unsigned char>(assign.value);
        else if (assign.slot >= 0 && assign.slot < 16)
            CHIP8::V[assign.slot] = static_cast<unsigned char>(assign.value);
        else if (assign.slot == I)
            CHIP8::INDEX_REGISTER = static_cast<unsigned short>(assign.value);
        else if (assign.slot == DT)
            CHIP8::DELAY_TIMER = static_cast<unsigned char>(assign.value);
        else if (assign.slot == ST)
            CHIP8::SOUND_TIMER = static_cast<unsigned char>(assign.value);
    }

    // Names a slot for failure messages. The list must keep the order of Slot, and the argument
    // must lie from 0 to SLOT_COUNT - 1; NONE and the key slots are out of range.
    const char* SlotName(int slot)
    {
        static const char* names[SLOT_COUNT] = {"V0", "V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "VA",
                                                "VB", "VC", "VD", "VE", "VF", "I",  "PC", "SP", "DT", "ST"};
        return names[slot];
    }

    // clang-format off
    constexpr InstructionCase REGISTER_CASES[] = {
        {"6XNN loads", 0x6A42, {}, {{VA, 0x42}}},
        {"7XNN wraps and leaves VF", 0x73FF, {{V3, 0x02}, {VF, 7}}, {{V3, 0x01}}},
        {"8XY0 copies", 0x8010, {{V1, 9}}, {{V0, 9}}},
        {"8XY1 or", 0x8011, {{V0, 0xC}, {V1, 0xA}, {VF, 5}}, {{V0, 0xE}}},
        {"8XY2 and", 0x8012, {{V0, 0xC}, {V1, 0xA}, {VF, 5}}, {{V0, 0x8}}},
        {"8XY3 xor", 0x8013, {{V0, 0xC}, {V1, 0xA}, {VF, 5}}, {{V0, 0x6}}},
        {"8XY4 carry", 0x8014, {{V0, 0xC8}, {V1, 0x64}}, {{V0, 0x2C}, {VF, 1}}},
        {"8XY4 no carry", 0x8014, {{V0, 0x00}, {V1, 0xC8}, {VF, 9}}, {{V0, 0xC8}, {VF, 0}}},
        {"8XY4 exactly 256", 0x8014, {{V0, 0xFF}, {V1, 0x01}}, {{V0, 0x00}, {VF, 1}}},
        {"8XY4 exactly 255", 0x8014, {{V0, 0xF0}, {V1, 0x0F}, {VF, 1}}, {{V0, 0xFF}, {VF, 0}}},
        {"8XY4 256 from the other side", 0x8014, {{V0, 0x80}, {V1, 0x80}}, {{V0, 0x00}, {VF, 1}}},
        {"8XY5 equal operands", 0x8015, {{V0, 7}, {V1, 7}}, {{V0, 0}, {VF, 1}}},
        {"8XY5 borrow", 0x8015, {{V0, 3}, {V1, 5}, {VF, 1}}, {{V0, 0xFE}, {VF, 0}}},
        {"8XY6 odd, VY unused", 0x8016, {{V0, 0x05}, {V1, 0xFF}}, {{V0, 0x02}, {VF, 1}}},
        {"8XY6 even", 0x8016, {{V0, 0x04}, {VF, 1}}, {{V0, 0x02}, {VF, 0}}},
        {"8XY7 borrow", 0x8017, {{V0, 5}, {V1, 3}}, {{V0, 0xFE}, {VF, 0}}},
        {"8XY7 no borrow", 0x8017, {{V0, 3}, {V1, 5}}, {{V0, 0x02}, {VF, 1}}},
        {"8XY7 equal operands", 0x8017, {{V0, 7}, {V1, 7}}, {{V0, 0}, {VF, 1}}},
        {"8XY7 one short", 0x8017, {{V0, 8}, {V1, 7}}, {{V0, 0xFF}, {VF, 0}}},
        {"8XY5 one short", 0x8015, {{V0, 7}, {V1, 8}, {VF, 1}}, {{V0, 0xFF}, {VF, 0}}},
        {"8XYE bit 7 set", 0x801E, {{V0, 0x81}}, {{V0, 0x02}, {VF, 1}}},
        {"8XYE bit 7 clear", 0x801E, {{V0, 0x41}, {VF, 1}}, {{V0, 0x82}, {VF, 0}}},
        // With X = F the flag is stored last and wins.
        {"8FY4 keeps the carry", 0x8F14, {{VF, 0xC8}, {V1, 0x64}}, {{VF, 1}}},
        {"8FY5 old VF >= VY", 0x8F15, {{VF, 5}, {V1, 3}}, {{VF, 1}}},
        {"8FY5 old VF < VY", 0x8F15, {{VF, 3}, {V1, 5}}, {{VF, 0}}},
        {"8FY6 old bit 0 set", 0x8F16, {{VF, 3}}, {{VF, 1}}},
        {"8FY6 old bit 0 clear", 0x8F16, {{VF, 2}}, {{VF, 0}}},
        {"8FY7 VY >= old VF", 0x8F17, {{VF, 3}, {V1, 5}}, {{VF, 1}}},
        {"8FYE old bit 7 set", 0x8F1E, {{VF, 0x80}}, {{VF, 1}}},
        {"8FYE old bit 7 clear", 0x8F1E, {{VF, 0x7F}}, {{VF, 0}}},
        {"8FF5 subtracts itself", 0x8FF5, {{VF, 5}}, {{VF, 1}}},
        // With Y = F the old flag is the operand.
        {"8XF5 old VF operand", 0x80F5, {{V0, 5}, {VF, 3}}, {{V0, 2}, {VF, 1}}},
        {"8XF7 old VF operand", 0x80F7, {{V0, 5}, {VF, 3}}, {{V0, 0xFE}, {VF, 0}}},
        {"8XF4 old VF operand", 0x80F4, {{V0, 0xFF}, {VF, 2}}, {{V0, 0x01}, {VF, 1}}},
        {"8XF0 copies VF", 0x80F0, {{VF, 3}}, {{V0, 3}}},
        {"3XNN equal skips", 0x3233, {{V2, 0x33}}, {{PC, 0x204}}},
        {"3XNN differs", 0x3234, {{V2, 0x33}}, {}},
        {"4XNN differs skips", 0x4234, {{V2, 0x33}}, {{PC, 0x204}}},
        {"4XNN equal", 0x4233, {{V2, 0x33}}, {}},
        {"5XY0 equal skips", 0x5120, {{V1, 4}, {V2, 4}}, {{PC, 0x204}}},
        {"5XY? ignores N", 0x5121, {{V1, 4}, {V2, 4}}, {{PC, 0x204}}},
        {"5XY0 differs", 0x5120, {{V1, 4}, {V2, 5}}, {}},
        {"9XY0 differs skips", 0x9120, {{V1, 4}, {V2, 5}}, {{PC, 0x204}}},
        {"9XY? ignores N", 0x912F, {{V1, 4}, {V2, 5}}, {{PC, 0x204}}},
        {"9XY0 equal", 0x9120, {{V1, 4}, {V2, 4}}, {}},
        {"1NNN jumps", 0x1ABC, {}, {{PC, 0xABC}}},
        {"BNNN adds V0", 0xB300, {{V0, 0x10}}, {{PC, 0x310}}},
        {"BNNN is not masked", 0xBFFF, {{V0, 0xFF}}, {{PC, 0x10FE}}},
        {"ANNN", 0xA123, {}, {{I, 0x123}}},
        {"FX1E is not masked", 0xF31E, {{I, 0xFFF}, {V3, 1}, {VF, 4}}, {{I, 0x1000}}},
        {"FX1E wraps at 16 bits", 0xF31E, {{I, 0xFFFF}, {V3, 2}}, {{I, 0x0001}}},
        {"FX29 glyph address", 0xFA29, {{VA, 0xA}}, {{I, 0x32}}},
        {"FX29 is not masked", 0xFA29, {{VA, 0x20}}, {{I, 0xA0}}},
        {"FX07 reads before the step", 0xF507, {{DT, 9}}, {{V5, 9}}},
        {"FX15 then the step", 0xF015, {{V0, 5}}, {{DT, 4}}},
        {"FX18 zero stays silent", 0xF018, {{V0, 0}, {ST, 3}}, {{ST, 0}}},
        {"FX18 then the step", 0xF318, {{V3, 7}}, {{ST, 6}}},
        {"EX9E key down skips", 0xE39E, {{V3, 7}, {KEY0 + 7, 1}}, {{PC, 0x204}}},
        {"EX9E key up", 0xE39E, {{V3, 7}, {KEY0 + 8, 1}}, {}},
        {"EX9E masks VX", 0xE39E, {{V3, 0x17}, {KEY0 + 7, 1}}, {{PC, 0x204}}},
        {"EXA1 key up skips", 0xE3A1, {{V3, 7}, {KEY0 + 6, 1}}, {{PC, 0x204}}},
        {"EXA1 masks VX", 0xE3A1, {{V3, 0xF7}, {KEY0 + 7, 1}}, {}},
        {"FX0A highest key", 0xF50A, {{KEY0 + 3, 1}, {KEY0 + 0xA, 1}}, {{V5, 0xA}}},
        // The first and the last key, each alone.
        {"FX0A key 0 alone", 0xF50A, {{V5, 9}, {KEY0 + 0, 1}}, {{V5, 0}}},
        {"FX0A key F alone", 0xF50A, {{V5, 9}, {KEY0 + 0xF, 1}}, {{V5, 0xF}}},
        {"CX00 masks to zero", 0xC000, {{V0, 0x55}}, {{V0, 0}}},
    };
    // clang-format on
}

// Runs each row for a single cycle and compares the full state with a prediction. The prediction
// is the state before the cycle, plus the effects common to ordinary instructions, plus the row's
// own `after` values, so unintended changes to other registers fail too.
TEST(Instructions, RegisterTable)
{
    for (const InstructionCase& c : REGISTER_CASES)
    {
        SCOPED_TRACE(c.name);
        PowerOn();
        Program(0x200, {c.word});
        for (const Assign& assign : c.before)
            Apply(assign);

        // Must be read after the setup and before Cycle, since this snapshot supplies the expected
        // value of every slot the row does not mention.
        State expected = ReadState();
        // An instruction is two bytes long, so 0x200 leads to 0x202; rows that jump or skip
        // replace this below.
        expected[PC] = 0x202;
        // Both timers step down once per cycle and stop at zero. Without the test, the unsigned
        // value would wrap to a huge number.
        if (expected[DT] != 0)
            --expected[DT];
        if (expected[ST] != 0)
            --expected[ST];
        // Applied last so that a row states final values, timer step included: FX18 with V3 = 7
        // expects ST = 6, not 7.
        for (const Assign& assign : c.after)
            if (assign.slot != NONE)
                expected[assign.slot] = assign.value;

        const std::string out = Cycle();
        EXPECT_EQ(out, Trace(0x200, c.word));
        const State actual = ReadState();
        // Comparing slot by slot lets a failure name the register concerned.
        for (int slot = 0; slot < SLOT_COUNT; ++slot)
            EXPECT_EQ(actual[slot], expected[slot]) << SlotName(slot);
    }
}

// Runs words close to real instructions, such as 0x8008 or 0xE19F, and expects the normal trace
// followed by an unknown opcode line. The expected state is the earlier one with only the delay
// timer changed, so the program counter must stay on the word instead of moving past it.
TEST(Instructions, UnrecognisedWordsChangeNothingButTimers)
{
    const unsigned short words[] = {0x0123, 0x01E1, 0x0FFF, 0x8008, 0x8009, 0x800A, 0x800B, 0x800C, 0x800D,
                                    0x800F, 0xE000, 0xE19F, 0xE1A0, 0xF000, 0xF0FF, 0xF01F, 0xF056, 0xF164};
    for (unsigned short word : words)
    {
        SCOPED_TRACE(word);
        PowerOn();
        Program(0x200, {word});
        // Gives each register a different value, 0x10 to 0x1F, so that a copy from one to another
        // would show.
        for (int i = 0; i < 16; ++i)
            CHIP8::V[i] = static_cast<unsigned char>(0x10 + i);
        // Starts above zero so that the timer step is visible, from 2 to 1.
        CHIP8::DELAY_TIMER = 2;
        const State before = ReadState();
        unsigned char memory[4096];
        // Copied after Program has placed the word, so the later comparison sees only what the
        // cycle itself writes.
        std::memcpy(memory, CHIP8::MEMORY, sizeof memory);

        EXPECT_EQ(Cycle(), Trace(0x200, word) + WordLine("Unknown Opcode: ", word));
        State expected = before;
        expected[DT] = 1;
        EXPECT_EQ(ReadState(), expected);
        EXPECT_EQ(std::memcmp(memory, CHIP8::MEMORY, sizeof memory), 0);
        EXPECT_FALSE(CHIP8::REDRAW_REQUIRED);
    }
}

// Predicts the random byte by seeding std::rand, taking the first draw, and seeding again with the
// same number so that the cycle repeats that draw. This holds only while the instruction's draw is
// the first one in the cycle. In 0xC7A5 the register is 7 and the mask 0xA5.
TEST(Instructions, RandomIsMaskedDrawFromRand)
{
    PowerOn();
    Program(0x200, {0xC7A5});
    std::srand(1234);
    const int expected = (std::rand() % 256) & 0xA5;
    std::srand(1234);
    Cycle();
    EXPECT_EQ(CHIP8::V[7], expected);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x202);
}

// Checks FX33, which writes the hundreds, tens and units of VX to three addresses from the index
// register: 254 gives 2, 5, 4, and 7 gives 0, 0, 7 with its leading zeros.
TEST(Instructions, StoreDecimalDigits)
{
    struct Case
    {
        unsigned char value;
        unsigned short index;
        unsigned short addresses[3];
        unsigned char digits[3];
    };
    // Each address is masked to 12 bits separately. Index 0xFFE therefore reaches 0xFFE, 0xFFF and
    // 0x000, and 0x1FFF starts at 0xFFF and goes on at 0x000.
    const Case cases[] = {
        {254, 0x300, {0x300, 0x301, 0x302}, {2, 5, 4}},
        {7, 0x300, {0x300, 0x301, 0x302}, {0, 0, 7}},
        {100, 0xFFE, {0xFFE, 0xFFF, 0x000}, {1, 0, 0}},
        {99, 0x1FFF, {0xFFF, 0x000, 0x001}, {0, 9, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        PowerOn();
        Program(0x200, {0xF433});
        CHIP8::V[4] = c.value;
        CHIP8::INDEX_REGISTER = c.index;
        Cycle();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(CHIP8::MEMORY[c.addresses[k]], c.digits[k]) << k;
        // The masking applies to the addresses alone: the register keeps its full value, even
        // 0x1FFF, and is not advanced past the digits.
        EXPECT_EQ(CHIP8::INDEX_REGISTER, c.index);
        EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x202);
    }
}

// Runs a program of three instructions one Cycle at a time, with the index register set anew
// before each. The steps depend on each other: the second store writes the same register values as
// the first, and the load then replaces them.
TEST(Instructions, StoreAndLoadRegistersThroughIndex)
{
    PowerOn();
    for (int i = 0; i < 16; ++i)
        CHIP8::V[i] = static_cast<unsigned char>(0xA0 + i);

    // FX55 with X = 0 stores V0 alone.
    Program(0x200, {0xF055, 0xF355, 0xFF65});
    CHIP8::INDEX_REGISTER = 0x400;
    Cycle();
    EXPECT_EQ(CHIP8::MEMORY[0x400], 0xA0);
    // The next byte staying zero shows that the store stopped after V0 and did not reach V1, which
    // holds 0xA1.
    EXPECT_EQ(CHIP8::MEMORY[0x401], 0);
    EXPECT_EQ(CHIP8::INDEX_REGISTER, 0x400);

    // Stores wrap at the end of memory; the font is overwritten as a program would.
    CHIP8::INDEX_REGISTER = 0xFFE;
    // 0xF355 stores V0 to V3 from 0xFFE, so the last two bytes land at 0x000 and 0x001.
    Cycle();
    const unsigned char stored[4] = {CHIP8::MEMORY[0xFFE], CHIP8::MEMORY[0xFFF], CHIP8::MEMORY[0x000],
                                     CHIP8::MEMORY[0x001]};
    const unsigned char expected[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(std::memcmp(stored, expected, 4), 0);
    // The byte after the last one stored still holds its font value, so the store ended at V3.
    EXPECT_EQ(CHIP8::MEMORY[0x002], CHIP8_FONTSET[2]);
    EXPECT_EQ(CHIP8::INDEX_REGISTER, 0xFFE);

    // FX65 with X = F loads all sixteen registers from an unmasked index.
    for (int i = 0; i < 16; ++i)
        CHIP8::MEMORY[0x500 + i] = static_cast<unsigned char>(0x30 + i);
    // 0x3500 masked to 12 bits is 0x500, where the bytes were just placed; the register itself
    // must stay 0x3500.
    CHIP8::INDEX_REGISTER = 0x3500;
    Cycle();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CHIP8::V[i], 0x30 + i) << i;
    EXPECT_EQ(CHIP8::INDEX_REGISTER, 0x3500);
    // Three instructions of two bytes each lead from 0x200 to 0x206.
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x206);
}

// The second nibble is ignored, so 0x01E0 and 0x0FE0 clear the screen like 0x00E0. The last byte
// still has to match: 0x01E1 is among the unrecognised words above.
TEST(Instructions, ClearScreenIgnoresSecondNibble)
{
    const unsigned short words[] = {0x00E0, 0x01E0, 0x0FE0};
    for (unsigned short word : words)
    {
        SCOPED_TRACE(word);
        PowerOn();
        Program(0x200, {word});
        // Lights the whole screen first, so that any cell the instruction missed would remain.
        std::memset(CHIP8::PIXELS, 1, sizeof CHIP8::PIXELS);
        EXPECT_EQ(Cycle(), Trace(0x200, word));
        // ASSERT ends the test at the first lit cell instead of reporting every one.
        for (unsigned char cell : CHIP8::PIXELS)
            ASSERT_EQ(cell, 0);
        EXPECT_TRUE(CHIP8::REDRAW_REQUIRED);
        EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x202);
    }
}

namespace
{
    // Cells lie row by row, 64 to a row. Coordinates are not checked: x = 64 with y = 0 would read
    // the cell of (0, 1).
    bool Lit(unsigned int x, unsigned int y)
    {
        return CHIP8::PIXELS[y * 64 + x] == 1;
    }

    // Sums the cells, which equals the number lit because a cell holds either 0 or 1.
    int LitCount()
    {
        int count = 0;
        for (unsigned char cell : CHIP8::PIXELS)
            count += cell;
        return count;
    }

    // Draws `rows` at (V0, V1) with D01N and returns what the cycle printed.
    std::string DrawAt(unsigned char x, unsigned char y, std::initializer_list<unsigned char> rows,
                       unsigned short index = 0x300)
    {
        // Overwrites V0, V1 and the index register but leaves VF alone, so a test can set the flag
        // beforehand and see it change.
        CHIP8::V[0] = x;
        CHIP8::V[1] = y;
        CHIP8::INDEX_REGISTER = index;
        unsigned int address = index;
        // Masking each address lets rows run past 0xFFF and continue at 0x000.
        for (unsigned char row : rows)
            CHIP8::MEMORY[address++ & 0xFFF] = row;
        // The row count becomes the low nibble, two rows giving 0xD012. At most 15 fit; 16 would
        // only set a bit that 0xD010 already has and so draw no rows.
        const unsigned short word = static_cast<unsigned short>(0xD010 | rows.size());
        // Using the current program counter lets draws follow one another without PowerOn: after
        // one from 0x200, the next goes to 0x202.
        Program(CHIP8::PROGRAM_COUNTER, {word});
        return Cycle();
    }
}

// Drawing toggles cells, and VF reports whether a lit one was turned off. The row 0xA0 is 10100000
// in binary and lights x = 10 and 12, while 0x40 lights x = 11 one row down, three cells in all.
TEST(Instructions, DrawTogglesCellsAndFlagsCollisions)
{
    PowerOn();
    // Set beforehand so that a draw without collision must be seen to clear it.
    CHIP8::V[0xF] = 1;
    EXPECT_EQ(DrawAt(10, 5, {0xA0, 0x40}), Trace(0x200, 0xD012));
    EXPECT_EQ(CHIP8::V[0xF], 0);
    EXPECT_TRUE(CHIP8::REDRAW_REQUIRED);
    EXPECT_TRUE(Lit(10, 5));
    EXPECT_FALSE(Lit(11, 5));
    EXPECT_TRUE(Lit(12, 5));
    EXPECT_TRUE(Lit(11, 6));
    EXPECT_EQ(LitCount(), 3);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x202);

    // The same sprite again restores the screen and reports the collision.
    CHIP8::REDRAW_REQUIRED = false;
    DrawAt(10, 5, {0xA0, 0x40});
    EXPECT_EQ(CHIP8::V[0xF], 1);
    EXPECT_EQ(LitCount(), 0);
    EXPECT_TRUE(CHIP8::REDRAW_REQUIRED);

    // A partial overlap still counts as one.
    DrawAt(0, 0, {0x80});
    // 0xC0 covers cells 0 and 1. The first was lit and goes dark, which sets VF; the second comes
    // on.
    DrawAt(0, 0, {0xC0});
    EXPECT_EQ(CHIP8::V[0xF], 1);
    EXPECT_FALSE(Lit(0, 0));
    EXPECT_TRUE(Lit(1, 0));
}

TEST(Instructions, DrawUsesTheEighthColumnOfEveryRow)
{
    PowerOn();
    // Bit 0 of a row is its eighth cell, seven to the right of the start.
    DrawAt(10, 5, {0x01, 0xFF, 0x81});
    EXPECT_TRUE(Lit(17, 5));
    for (unsigned int x = 10; x <= 17; ++x)
        EXPECT_TRUE(Lit(x, 6)) << x;
    EXPECT_TRUE(Lit(10, 7));
    EXPECT_TRUE(Lit(17, 7));
    // The rows 0x01, 0xFF and 0x81 light one, eight and two cells.
    EXPECT_EQ(LitCount(), 1 + 8 + 2);
    EXPECT_EQ(CHIP8::V[0xF], 0);

    // A collision in that column alone still counts.
    DrawAt(10, 5, {0x01});
    EXPECT_FALSE(Lit(17, 5));
    EXPECT_EQ(CHIP8::V[0xF], 1);

    // At the last column of the screen the eighth cell is still drawn.
    PowerOn();
    // Starting at x = 56, bit 0 falls on 56 + 7 = 63, the last column, so nothing is clipped.
    DrawAt(56, 31, {0x01});
    EXPECT_TRUE(Lit(63, 31));
    EXPECT_EQ(LitCount(), 1);
}

// With no rows the word is 0xD010. The lit cell must survive, yet the flag is still cleared and a
// redraw requested.
TEST(Instructions, DrawWithNoRowsOnlyClearsFlagAndRequestsRedraw)
{
    PowerOn();
    CHIP8::PIXELS[0] = 1;
    CHIP8::V[0xF] = 1;
    DrawAt(0, 0, {});
    EXPECT_EQ(CHIP8::V[0xF], 0);
    EXPECT_TRUE(CHIP8::REDRAW_REQUIRED);
    EXPECT_EQ(LitCount(), 1);
}

TEST(Instructions, DrawClipsAtRightAndBottomEdges)
{
    PowerOn();
    // Cells that would spill into the next row must stay dark, lit or not.
    CHIP8::PIXELS[1 * 64 + 0] = 1;
    // Four cells from x = 62 would reach 64 and 65, which in the row-by-row array are (0, 1) and
    // (1, 1). A spill would darken the first, lit above, and set VF, and would light the second.
    DrawAt(62, 0, {0xF0});
    EXPECT_TRUE(Lit(62, 0));
    EXPECT_TRUE(Lit(63, 0));
    EXPECT_TRUE(Lit(0, 1));
    EXPECT_FALSE(Lit(1, 1));
    EXPECT_EQ(LitCount(), 3);
    EXPECT_EQ(CHIP8::V[0xF], 0);

    // Rows below the last are dropped, not wrapped to the top; the last row's right edge clips too.
    PowerOn();
    DrawAt(60, 30, {0xFF, 0xFF, 0xFF, 0xFF});
    // Of the 8 by 4 sprite only columns 60 to 63 of rows 30 and 31 fit, 4 * 2 = 8 cells.
    EXPECT_EQ(LitCount(), 8);
    for (unsigned int x = 60; x < 64; ++x)
    {
        EXPECT_TRUE(Lit(x, 30));
        EXPECT_TRUE(Lit(x, 31));
    }
    EXPECT_EQ(CHIP8::V[0xF], 0);
}

// The start position wraps, unlike the cells of a sprite that cross an edge: 67 % 64 = 3 and 34 %
// 32 = 2, and 0xFF for both gives the last cell, (63, 31).
TEST(Instructions, DrawWrapsStartPosition)
{
    struct Case
    {
        unsigned char vx, vy;
        unsigned int x, y;
    };
    const Case cases[] = {{67, 34, 3, 2}, {64, 32, 0, 0}, {0xFF, 0xFF, 63, 31}, {130, 100, 2, 4}};
    for (const Case& c : cases)
    {
        // The casts make the coordinates print as numbers; an unsigned char would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << int(c.vx) << "," << int(c.vy));
        PowerOn();
        DrawAt(c.vx, c.vy, {0x80});
        EXPECT_TRUE(Lit(c.x, c.y));
        EXPECT_EQ(LitCount(), 1);
    }
}

// In DF01 the register VF is both the x coordinate and the result flag, so it has to be read
// before it is cleared; clearing first would draw at x = 0. The second part checks that sprite row
// addresses wrap one by one.
TEST(Instructions, DrawReadsCoordinatesBeforeClearingFlagAndWrapsRowAddresses)
{
    PowerOn();
    // DF01 with VF = 10 draws at (10, V0).
    CHIP8::V[0xF] = 10;
    CHIP8::V[0] = 5;
    CHIP8::INDEX_REGISTER = 0x300;
    CHIP8::MEMORY[0x300] = 0x80;
    Program(0x200, {0xDF01});
    Cycle();
    EXPECT_TRUE(Lit(10, 5));
    EXPECT_EQ(CHIP8::V[0xF], 0);

    // Sprite rows past the end of memory come from its start.
    PowerOn();
    CHIP8::MEMORY[0xFFF] = 0x80;
    CHIP8::MEMORY[0x000] = 0x40; // overwrites the first font row, as a program could
    CHIP8::V[0] = 0;
    CHIP8::V[1] = 0;
    // 0x1FFF masks to 0xFFF for the first row and 0x2000 to 0x000 for the second, so 0x80 lights
    // (0, 0) and 0x40 lights (1, 1).
    CHIP8::INDEX_REGISTER = 0x1FFF;
    Program(0x200, {0xD012});
    Cycle();
    EXPECT_TRUE(Lit(0, 0));
    EXPECT_TRUE(Lit(1, 1));
    EXPECT_EQ(LitCount(), 2);
}
