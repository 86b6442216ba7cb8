// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A program that brings its own glad 2 loader (generated for OpenGL 3.3 core, the least that
// covers the engine's) and links it with the engine's: the link takes one loader, the program's,
// and the window's start-up loads it, so the program's GL calls work without a load of its own.
#include "Core/Window.h"

#include <glad/gl.h>

#include <cstdio>

int main()
{
    JX::Window* window = JX::Window::CreateWindow("JX with the program's loader", JX::Vector2u(32, 32), false);
    if (window == nullptr)
        return 2;
    const bool loaded = glad_glGetString != nullptr && glGetString(GL_VERSION) != nullptr;
    std::printf("the program's loader %s loaded\n", loaded ? "was" : "was not");
    window->update();
    window->beginFrame();
    window->endFrame();
    delete window;
    return loaded ? 0 : 1;
}
