// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Opens a window with an installed JX, draws a white square on grey into a render target of
// its own and into the window, and reads the target back: the square's pixel must be white and
// a corner's grey.
#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/VertexArray.h"

#include <glad/gl.h>

#include <cstdio>

namespace
{
    struct Rgb
    {
        int r, g, b;
    };

    Rgb ReadPixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glFinish();
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
}

int main()
{
    JX::Window* window = JX::Window::CreateWindow("JX consumer", JX::Vector2u(64, 64), false);
    if (window == nullptr)
        return 2;

    JX::VertexArray* quad_geometry = nullptr;
    if (!JX::ObjectLibrary::FindObject<JX::VertexArray>("DefaultVertexArray", quad_geometry))
        return 3;
    JX::Polygon square(quad_geometry, false);
    square.position = JX::Vector2f(16.0f, 16.0f);
    square.size = JX::Vector2f(32.0f, 32.0f);

    window->setClearColor(64);
    window->update();
    window->beginFrame();
    window->draw(square);
    window->endFrame();

    // One unit per pixel, so the square covers pixels 16 to 47 of the 64 x 64 target.
    Rgb inside{};
    Rgb corner{};
    {
        JX::RenderTexture target(JX::Vector2u(64, 64));
        target.clear(JX::Color(64));
        target.draw(square);
        target.bind();
        inside = ReadPixel(32, 32);
        corner = ReadPixel(2, 2);
    }
    std::printf("inside %d %d %d, corner %d %d %d\n", inside.r, inside.g, inside.b, corner.r, corner.g, corner.b);
    delete window;

    const bool white = inside.r == 255 && inside.g == 255 && inside.b == 255;
    const bool grey = corner.r == 64 && corner.g == 64 && corner.b == 64;
    return white && grey ? 0 : 1;
}
