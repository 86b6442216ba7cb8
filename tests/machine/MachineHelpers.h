// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "chip8.h"
#include "StdoutCapture.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace MachineTest
{
    // The three lines every cycle prints before it executes the word at `pc`.
    inline std::string Trace(unsigned int pc, unsigned int word)
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: %u\nCurrent OPCODE: 0x%04X\n", pc, word);
        return line;
    }

    // One "<prefix>0x%04X" message line.
    inline std::string WordLine(const char* prefix, unsigned int word)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%s0x%04X\n", prefix, word);
        return line;
    }

    // Stores big-endian instruction words from `address` on, wrapping at the end of memory.
    inline void Program(unsigned int address, std::initializer_list<unsigned short> words)
    {
        for (unsigned short word : words)
        {
            CHIP8::MEMORY[address & 0xFFF] = static_cast<unsigned char>(word >> 8);
            CHIP8::MEMORY[(address + 1) & 0xFFF] = static_cast<unsigned char>(word);
            address += 2;
        }
    }

    // Runs one cycle and returns what it printed.
    inline std::string Cycle()
    {
        return JXTest::CaptureStdout([] { CHIP8::EmulateCycle(); });
    }

    // Power-on state with every key up, as the machine is between tests.
    inline void PowerOn()
    {
        std::memset(CHIP8::KEYPAD, 0, sizeof CHIP8::KEYPAD);
        CHIP8::Reset();
    }
}
