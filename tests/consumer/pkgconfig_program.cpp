// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Built with nothing but `pkg-config --cflags --libs jx`: the engine's headers, its library,
// the loader and GLFW must all come from the module. Without a display it still links and runs.
#include "Core/Logger.h"
#include "Core/Vector.h"
#include "Core/Window.h"

#include <glad/gl.h>

int main(int argc, char**)
{
    JX::Logger logger("Consumer");
    const JX::Vector2f sum = JX::Vector2f(1.0f, 2.0f) + JX::Vector2f(3.0f, 4.0f);
    logger.Log("pkg-config build runs", JX::Logger::LOG_INFO);
    // Referenced, never called: the loader and the window must link from the module's libraries.
    if (argc > 5)
        return JX::Window::CreateWindow("never", JX::Vector2u(1, 1), false) != nullptr && glad_glClear != nullptr;
    return sum == JX::Vector2f(4.0f, 6.0f) ? 0 : 1;
}
