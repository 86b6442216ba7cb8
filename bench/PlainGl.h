// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// The emulator's redraw written straight against GL, without the engine: the reference the
// engine's frame cycle is measured against. It makes the GL calls the engine makes for one
// frame (same programs, same uniform calls and binds, same order), with the uniform locations
// looked up once and the matrices built inline, then swaps the buffers.

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <glm/mat4x4.hpp>

namespace PlainGl
{
    constexpr int Width = 512; // window and display buffer, in pixels
    constexpr int Height = 256;
    constexpr int Columns = 64; // display cells
    constexpr int Rows = 32;
    constexpr int Cells = Columns * Rows;

    // glfwInit on X11, as the engine chooses wherever an X display is set (GLFW 3.4 would try
    // Wayland first). Returns false when GLFW cannot start.
    bool InitGlfw();
    // Opens a window with an OpenGL 3.3 core context as the engine's context does (blending on,
    // the given swap interval), with an icon as the emulator's window has, and loads the GL entry
    // points; null (after a line on stderr) when there is no display.
    GLFWwindow* OpenWindow(const char* title, int swapInterval);

    // The GL objects the engine builds for its frame: the coloured and the textured default
    // programs, the unit quad, and a display buffer (framebuffer with an RGBA texture).
    struct Scene
    {
        GLuint colored = 0;
        GLuint textured = 0;
        GLuint quad = 0;
        GLuint buffers[3] = {};
        GLuint framebuffer = 0;
        GLuint texture = 0;

        GLint projection = -1; // locations in `colored`
        GLint model = -1;
        GLint color = -1;
        GLint screenProjection = -1; // locations in `textured`
        GLint screenModel = -1;
        GLint screenSource = -1;
        GLint screenSampler = -1;
        GLint screenColor = -1;
    };

    Scene Build();
    void Destroy(Scene& scene);

    // One cell's quad into the current framebuffer: the uniform calls and the draw of one
    // engine draw(Polygon&) with the coloured program, `view` being the projection.
    void DrawCell(const Scene& scene, const glm::mat4& view, int x, int y);

    // One frame: clear the display buffer, `quads` unit quads at the cells in row order, then
    // present the buffer into the window and swap.
    void Redraw(const Scene& scene, GLFWwindow* window, int quads);
}
