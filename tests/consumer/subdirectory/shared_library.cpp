// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The engine inside a shared library: opens a window, presents one frame and closes it again,
// from code that was linked into the library rather than into the program.
#include "Core/Window.h"
#include "OpenGL/Context.h"

extern "C" __attribute__((visibility("default"))) int jx_consumer_shared_run()
{
    JX::Window* window = JX::Window::CreateWindow("JX in a shared library", JX::Vector2u(32, 32), false);
    if (window == nullptr)
        return 2;
    const bool up = JX::Context::GetIsInitialized();
    window->update();
    window->beginFrame();
    window->endFrame();
    delete window;
    return up && !JX::Context::GetIsInitialized() ? 0 : 1;
}
