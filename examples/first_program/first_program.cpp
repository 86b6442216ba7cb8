// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A first program on JX: a window, a sprite made from pixels in memory, the main loop and a
// clean shutdown. The CMakeLists.txt beside it builds it against the installed engine.
#include "Core/Image.h"
#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/Texture.h"

#include <vector>

int main()
{
    // Creating the window brings the engine up: the GL context, input, the library's default
    // shaders and quad, and the display buffer everything is drawn into. Its world is 16 x 10
    // units with (0, 0) at the bottom left, shown in 640 x 400 pixels.
    JX::Window* window = JX::Window::CreateWindow("First program", JX::Vector2u(640, 400), JX::Vector2u(640, 400),
                                                  JX::Vector2f(16.0f, 10.0f), true);
    if (window == nullptr)
        return 1; // no display: the engine has logged why
    window->setClearColor(JX::Color(30, 30, 60));

    // A 4 x 4 RGBA picture: a white middle in an orange frame.
    std::vector<unsigned char> pixels(64); // 4 x 4 pixels of 4 bytes
    JX::Image picture(pixels, 4, 4, 4);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 4; ++x)
        {
            const bool middle = (x == 1 || x == 2) && (y == 1 || y == 2);
            picture.setPixel(JX::Vector2u(x, y), middle ? JX::Color(255, 255, 255) : JX::Color(255, 140, 0));
        }

    // The texture copies the pixels to the GPU; the picture could go now. The sprite draws the
    // whole texture as a quad of 4 x 4 units in the middle of the world.
    JX::Texture* texture = new JX::Texture(picture);
    JX::Sprite sprite(texture);
    sprite.position = JX::Vector2f(6.0f, 3.0f);
    sprite.size = JX::Vector2f(4.0f, 4.0f);

    // One frame a turn, until the window is closed: events and the frame time first, then the
    // frame is drawn and shown (endFrame waits for the display's refresh).
    while (!window->getShouldClose())
    {
        const float seconds = window->update();
        sprite.rotation += 0.5f * seconds; // radians, counter-clockwise about the sprite's middle
        window->beginFrame();
        window->draw(sprite);
        window->endFrame();
    }

    // What we created goes while the context is still up; deleting the window takes the engine
    // down (it deletes what the engine made itself).
    delete texture;
    delete window;
    return 0;
}
