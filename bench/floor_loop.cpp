// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The least one emulator iteration can cost: what every iteration of the main loop must do and
// nothing else, in a window with an OpenGL 3.3 core context like the emulator's. One event poll,
// the seventeen key reads (sixteen keypad keys and the space bar), and the three trace lines of
// a jump to itself at 0x200 on standard output. Runs until the window is closed or the process
// is ended; the benchmark counts the trace lines it writes.
#include "PlainGl.h"

#include <cstdio>
#include <cstring>

// Where the key states go, as the emulator's keypad does; visible outside so the stores stay.
unsigned char KEY_STATES[17];

namespace
{
    // clang-format off
    constexpr int Keys[17] = {
        GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3, GLFW_KEY_4,
        GLFW_KEY_Q, GLFW_KEY_W, GLFW_KEY_E, GLFW_KEY_R,
        GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D, GLFW_KEY_F,
        GLFW_KEY_Z, GLFW_KEY_X, GLFW_KEY_C, GLFW_KEY_V,
        GLFW_KEY_SPACE,
    };
    // clang-format on

    // The trace of one instruction: the program counter in decimal, the word in hexadecimal.
    // Written here rather than taken from the machine, so the floor stays put when the machine's
    // own code changes.
    std::size_t FormatTrace(char* out, unsigned pc, unsigned word)
    {
        static constexpr char Head[] = "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: ";
        static constexpr char Middle[] = "\nCurrent OPCODE: 0x";
        static constexpr char Hex[] = "0123456789ABCDEF";
        char* p = out;
        std::memcpy(p, Head, sizeof Head - 1);
        p += sizeof Head - 1;
        char digits[5];
        int count = 0;
        do
        {
            digits[count++] = static_cast<char>('0' + pc % 10);
            pc /= 10;
        } while (pc != 0);
        while (count > 0)
            *p++ = digits[--count];
        std::memcpy(p, Middle, sizeof Middle - 1);
        p += sizeof Middle - 1;
        for (int shift = 12; shift >= 0; shift -= 4)
            *p++ = Hex[(word >> shift) & 0xF];
        *p++ = '\n';
        return static_cast<std::size_t>(p - out);
    }
}

int main()
{
    GLFWwindow* window = PlainGl::OpenWindow("Floor", 1);
    if (window == nullptr)
        return 1;

    // Read through volatiles so the compiler cannot fold the trace into a constant.
    volatile unsigned pc = 0x200;
    volatile unsigned word = 0x1200;
    char line[96];
    while (!glfwWindowShouldClose(window))
    {
        glfwPollEvents();
        for (int k = 0; k < 17; ++k)
            KEY_STATES[k] = glfwGetKey(window, Keys[k]) == GLFW_PRESS ? 1 : 0;
        std::fwrite(line, 1, FormatTrace(line, pc, word), stdout);
    }
    glfwTerminate();
    return 0;
}
