// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// What the benchmark programs that measure the engine against PlainGl share: the emulator's
// window and, in the same context, the plain scene. Run them under xvfb-run -a -s "-screen 0 1280x1024x24".

#include "PlainGl.h"

#include "Core/Window.h"
#include "OpenGL/Drawables.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace EngineWindow
{
    // Opens the emulator's window (PlainGl::Width x Height pixels, one unit per display cell)
    // with swap interval 0, so a figure is the work of a frame and not the display's refresh,
    // and builds `plain`. Null, after a line on stderr, when there is no display.
    // @pointer_lifetime The window is the caller's.
    inline JX::Window* OpenWindow(const char* title, PlainGl::Scene& plain)
    {
        const JX::Vector2u size(PlainGl::Width, PlainGl::Height);
        JX::Window* window = JX::Window::CreateWindow(
            title, size, size, JX::Vector2f(static_cast<float>(PlainGl::Columns), static_cast<float>(PlainGl::Rows)),
            true);
        if (window == nullptr)
        {
            std::fprintf(stderr, "No window: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"\n");
            return nullptr;
        }
        glfwSwapInterval(0);
        plain = PlainGl::Build();
        return window;
    }

    // Takes the benchmark options, then OpenWindow. Null, after a line on stderr, when an option
    // is unknown or there is no display.
    // @pointer_lifetime The window is the caller's; RunAndClose deletes it.
    inline JX::Window* Open(int& argc, char** argv, const char* title, PlainGl::Scene& plain)
    {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return nullptr;
        return OpenWindow(title, plain);
    }

    // The front end's redraw of a screen with every cell lit: beginFrame, one draw(Polygon&) per
    // cell in row order, endFrame.
    inline void Frame(JX::Window* window, JX::Polygon& pixel)
    {
        window->beginFrame();
        for (int y = 0; y < PlainGl::Rows; ++y)
        {
            for (int x = 0; x < PlainGl::Columns; ++x)
            {
                pixel.position = JX::Vector2f(static_cast<float>(x), static_cast<float>(PlainGl::Rows - 1 - y));
                window->draw(pixel);
            }
        }
        window->endFrame();
    }

    // Runs the benchmarks the options chose, then frees `plain` and deletes `window`.
    inline int RunAndClose(JX::Window* window, PlainGl::Scene& plain)
    {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        PlainGl::Destroy(plain);
        delete window;
        return 0;
    }
}
