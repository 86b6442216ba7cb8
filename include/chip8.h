// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// The emulated CHIP-8 machine: one per process, a namespace of globals and free functions.
// Its own output (trace, beep, load errors) goes to standard output through C stdio.

// The built-in font: 16 glyphs of 5 bytes, glyph d at address 5 * d.
extern unsigned char CHIP8_FONTSET[80];

namespace CHIP8
{
    extern unsigned char MEMORY[4096];     // addresses 0x000 to 0xFFF
    extern unsigned char V[16];            // V0 to VF; VF is the flag register
    extern unsigned short INDEX_REGISTER;  // I
    extern unsigned short PROGRAM_COUNTER; // address of the next instruction
    extern unsigned short STACK[16];       // return addresses
    extern unsigned short STACK_POINTER;   // next free STACK entry, 0 = empty
    extern unsigned short CURRENT_OPCODE;  // the word fetched last
    extern unsigned char DELAY_TIMER;
    extern unsigned char SOUND_TIMER;
    extern unsigned char PIXELS[2048]; // 64 x 32, row-major, row 0 at the top; 0 dark, 1 lit
    extern unsigned char KEYPAD[16];   // keys 0x0 to 0xF, 1 = down
    extern bool REDRAW_REQUIRED;       // set on every clear and draw; cleared by the front end

    // Power-on state: registers, memory, stack and screen cleared, font loaded,
    // PC = 0x200, random source seeded. KEYPAD is left as it is.
    void Reset();

    // Copies the image in `file_path` to memory at 0x200. Prints a line and returns false
    // on any failure, leaving memory untouched. At most 3583 bytes are accepted. Control
    // characters of the path are printed escaped (\x1b), so the line stays one line and a
    // file name cannot drive the terminal.
    [[nodiscard]] bool LoadRom(char* file_path);

    // Fetches, traces and executes one instruction, then steps both timers.
    void EmulateCycle();
}
