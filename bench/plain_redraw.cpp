// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The emulator's full-screen redraw written straight against GL (PlainGl.h), as a program of its
// own: a window with an OpenGL 3.3 core context like the emulator's, presenting frames with
// every cell lit. The reference for the emulator's start-up time and resident memory.
//   plain_redraw               until the window is closed or the process is ended
//   plain_redraw FRAMES        that many frames, then prints the milliseconds per frame
//   plain_redraw --phases NS   start-up only: NS is CLOCK_MONOTONIC in nanoseconds just before
//                              the caller started this process; prints when each start-up phase
//                              ended, in milliseconds from then, and exits after the first frame
#include "PlainGl.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <time.h>

namespace
{
    double MonotonicMs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    int Phases(double spawnMs)
    {
        const double atMain = MonotonicMs();
        if (!PlainGl::InitGlfw())
            return 1;
        const double atInit = MonotonicMs();
        GLFWwindow* window = PlainGl::OpenWindow("Plain", 1);
        if (window == nullptr)
            return 1;
        const double atWindow = MonotonicMs();
        PlainGl::Scene scene = PlainGl::Build();
        const double atBuild = MonotonicMs();
        PlainGl::Redraw(scene, window, PlainGl::Cells);
        glFinish();
        const double atFrame = MonotonicMs();
        std::printf("main=%.1f init=%.1f window=%.1f programs=%.1f frame=%.1f\n", atMain - spawnMs, atInit - spawnMs,
                    atWindow - spawnMs, atBuild - spawnMs, atFrame - spawnMs);
        PlainGl::Destroy(scene);
        glfwTerminate();
        return 0;
    }
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--phases") == 0)
        return Phases(std::strtod(argv[2], nullptr) / 1e6);

    const long frames = argc == 2 ? std::strtol(argv[1], nullptr, 10) : -1;
    GLFWwindow* window = PlainGl::OpenWindow("Plain", 1);
    if (window == nullptr)
        return 1;

    PlainGl::Scene scene = PlainGl::Build();
    const auto start = std::chrono::steady_clock::now();
    long drawn = 0;
    while (!glfwWindowShouldClose(window) && (frames < 0 || drawn < frames))
    {
        glfwPollEvents();
        PlainGl::Redraw(scene, window, PlainGl::Cells);
        ++drawn;
    }
    glFinish();
    if (frames >= 0 && drawn > 0)
    {
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%.3f ms per frame\n", elapsed.count() / static_cast<double>(drawn));
    }
    PlainGl::Destroy(scene);
    glfwTerminate();
    return 0;
}
