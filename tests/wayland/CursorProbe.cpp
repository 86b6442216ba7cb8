// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A program on the engine for the compositor tests: the emulator's window (512 x 256 showing
// 64 x 32 units, aspect ratio kept; `--width W` makes it W wide, the picture between two bars;
// `--resize W` opens it 512 wide and makes it W wide before the first frame it announces)
// with a canvas over the right half of the viewport that has 16 x 8 units of its own. It presents a frame on every loop and, whenever the cursor moves,
// prints where the cursor maps in the display buffer and in the canvas:
//
//     cursor <x> <y> window <x> <y> canvas <x> <y>
//
// "ready" follows the first presented frame. A right-button press ends it, or a minute.

#include "Core/InputManager.h"
#include "Core/Window.h"
#include "OpenGL/Canvas.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    unsigned width = 512;
    int resizeTo = 0;
    if (argc == 3 && std::strcmp(argv[1], "--width") == 0)
        width = static_cast<unsigned>(std::atoi(argv[2]));
    else if (argc == 3 && std::strcmp(argv[1], "--resize") == 0)
        resizeTo = std::atoi(argv[2]);

    JX::Window* window = JX::Window::CreateWindow("Cursor probe", JX::Vector2u(width, 256), JX::Vector2u(512, 256),
                                                  JX::Vector2f(64.0f, 32.0f), true);
    if (window == nullptr)
        return 1;
    JX::Canvas* canvas =
        new JX::Canvas(JX::Vector2u(256, 256), JX::Vector2f(16.0f, 8.0f), JX::Rectanglef(0.5f, 0.0f, 0.5f, 1.0f));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool announced = false;
    JX::Vector2<double> last(-1.0, -1.0);
    while (!window->getShouldClose() && std::chrono::steady_clock::now() < deadline)
    {
        window->update();
        canvas->clear(JX::Color(0, 0, 96));
        window->beginFrame();
        window->draw(canvas);
        window->endFrame();
        if (resizeTo > 0)
        {
            // After a first frame, as a user's resize comes to a window already shown.
            window->setSize(JX::Vector2i(resizeTo, 256));
            resizeTo = 0;
            continue;
        }
        if (!announced)
        {
            std::printf("ready\n");
            std::fflush(stdout);
            announced = true;
        }

        const JX::Vector2<double> cursor = JX::InputManager::GetMousePosition();
        if (cursor != last)
        {
            last = cursor;
            const JX::Vector2f inWindow = window->getMouseWorldPosition();
            const JX::Vector2f inCanvas = canvas->getMousePosition();
            std::printf("cursor %.2f %.2f window %.4f %.4f canvas %.4f %.4f\n", cursor.x, cursor.y, inWindow.x,
                        inWindow.y, inCanvas.x, inCanvas.y);
            std::fflush(stdout);
        }
        if (JX::InputManager::GetMouseButton(GLFW_MOUSE_BUTTON_RIGHT))
            window->setShouldClose(true);
    }

    delete canvas;
    delete window;
    return 0;
}
