// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Full-screen redraws, one per loop iteration, until the window should close: the loops whose
// instructions ./bench.sh --counted counts under callgrind, the iteration limit preloaded.
//   counted_redraw engine   the engine's frame (beginFrame, 2048 draw(Polygon&), endFrame)
//   counted_redraw plain    the same frame straight against GL (PlainGl.h)
// Both open the same window and build both scenes, and draw one frame of each before the loop,
// so that neither loop pays for the other's start-up or for the first draw's shader variants.
#include "EngineWindow.h"
#include "PlainGl.h"

#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/RenderTexture.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool engine = argc == 2 && std::strcmp(argv[1], "engine") == 0;
    if (argc != 2 || (!engine && std::strcmp(argv[1], "plain") != 0))
    {
        std::fprintf(stderr, "usage: counted_redraw engine|plain\n");
        return 2;
    }

    PlainGl::Scene plain;
    JX::Window* window = EngineWindow::OpenWindow("Redraw", plain);
    if (window == nullptr)
        return 1;
    GLFWwindow* handle = glfwGetCurrentContext();
    {
        JX::Polygon pixel(JX::RenderTexture::DefaultVertexArray, false);
        EngineWindow::Frame(window, pixel);
        PlainGl::Redraw(plain, handle, PlainGl::Cells);
        glFinish();

        while (!glfwWindowShouldClose(handle))
        {
            if (engine)
                EngineWindow::Frame(window, pixel);
            else
                PlainGl::Redraw(plain, handle, PlainGl::Cells);
        }
        glFinish();
    }
    PlainGl::Destroy(plain);
    delete window;
    return 0;
}
