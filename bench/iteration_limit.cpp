// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Preloaded into a program run under callgrind (LD_PRELOAD), it stands in for
// glfwWindowShouldClose, which every loop measured asks once per iteration: it counts the
// calls, zeroes callgrind's counters at the first (the top of the first iteration), answers
// false ITERATION_LIMIT times, and at the next call dumps the counters and answers true, so the
// program shuts down as if its window had been closed. The dump then holds exactly
// ITERATION_LIMIT iterations, and the program itself is unchanged. Run with
// --toggle-collect=glfwWindowShouldClose --collect-atstart=yes, callgrind leaves this
// function's own instructions out.
#include <valgrind/callgrind.h>

#include <cstdlib>

struct GLFWwindow;

namespace
{
    long Calls = 0;
    long Limit = -1; // read at the first call
}

extern "C" __attribute__((visibility("default"))) int glfwWindowShouldClose(GLFWwindow* /*window*/)
{
    if (Calls == 0)
    {
        const char* limit = std::getenv("ITERATION_LIMIT");
        Limit = limit != nullptr ? std::strtol(limit, nullptr, 10) : 0;
        CALLGRIND_ZERO_STATS;
    }
    if (Calls++ < Limit)
        return 0;
    if (Calls == Limit + 1)
        CALLGRIND_DUMP_STATS_AT("iterations");
    return 1;
}
