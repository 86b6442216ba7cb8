// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "chip8.h"
#include "icon.h"

#include "Core/InputManager.h"
#include "Core/Logger.h"
#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/VertexArray.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

unsigned int SCR_WIDTH = 512;
unsigned int SCR_HEIGHT = 256;
unsigned int SCR_RES_WIDTH = 64;
unsigned int SCR_RES_HEIGHT = 32;

namespace
{
    // The keys of keypad entries 0x0 to 0xF: the left-hand 4 x 4 block of the keyboard, row by row.
    // clang-format off
    constexpr int KEYPAD_KEYS[16] = {
        GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3, GLFW_KEY_4,
        GLFW_KEY_Q, GLFW_KEY_W, GLFW_KEY_E, GLFW_KEY_R,
        GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D, GLFW_KEY_F,
        GLFW_KEY_Z, GLFW_KEY_X, GLFW_KEY_C, GLFW_KEY_V,
    };
    // clang-format on

    constexpr int PAUSE_KEY = GLFW_KEY_SPACE;
}

// Copies the live state of the sixteen keypad keys into the machine's keypad.
void UpdateInput()
{
    for (int key = 0; key < 16; ++key)
        CHIP8::KEYPAD[key] = JX::InputManager::GetKey(KEYPAD_KEYS[key]) ? 1 : 0;
}

int main(int argc, char** argv)
{
    // A pipe's reader is woken for every buffer written: with stdio's 4 KiB a pipe (the desktop
    // launcher's filter, `| less`) costs the loop a tenth of its speed, with 32 KiB about 1 %.
    // glibc takes the size only with a buffer given.
    static char pipe_buffer[32768];
    struct stat standard_output = {};
    if (fstat(STDOUT_FILENO, &standard_output) == 0 && S_ISFIFO(standard_output.st_mode))
        std::setvbuf(stdout, pipe_buffer, _IOFBF, sizeof pipe_buffer);

    JX::Vector2u window_size(SCR_WIDTH, SCR_HEIGHT);
    JX::Vector2u resolution(SCR_WIDTH, SCR_HEIGHT);
    JX::Vector2f coordinate_scale(static_cast<float>(SCR_RES_WIDTH), static_cast<float>(SCR_RES_HEIGHT));
    JX::Window::SetApplicationId(CHIP8_APP_ID);
    JX::Window* window = JX::Window::CreateWindow("Chip8", window_size, resolution, coordinate_scale, true);
    // Without a display there is nothing to run in; the context has said why.
    if (window == nullptr)
        return 1;
    window->setIcon(IconImages());

    JX::Logger logger("Application");
    JX::InputManager::AddKeyToWatch(PAUSE_KEY);

    JX::VertexArray* default_vertex_array = nullptr;
    JX::ObjectLibrary::FindObject<JX::VertexArray>("DefaultVertexArray", default_vertex_array);
    JX::Polygon pixel_polygon(default_vertex_array, false);

    CHIP8::Reset();
    // An image that cannot be loaded is not run: the person asked for that program, and empty
    // memory would only show a black window. The loader has said why.
    const bool loaded = argc != 2 || CHIP8::LoadRom(argv[1]);

    bool halted = false;
    if (loaded)
        logger.Log("Starting Loop...", JX::Logger::LOG_INFO);

    while (loaded && !window->getShouldClose())
    {
        window->update();

        if (JX::InputManager::GetKeyDown(PAUSE_KEY))
        {
            halted = !halted;
            // What ran before the pause is all there is to read while it lasts.
            if (halted)
                std::fflush(stdout);
        }

        if (!halted)
        {
            UpdateInput();
            CHIP8::EmulateCycle();
        }

        if (!CHIP8::REDRAW_REQUIRED)
            continue;

        window->beginFrame();
        for (unsigned int y = 0; y < SCR_RES_HEIGHT; ++y)
        {
            for (unsigned int x = 0; x < SCR_RES_WIDTH; ++x)
            {
                if (CHIP8::PIXELS[y * SCR_RES_WIDTH + x] != 1)
                    continue;
                // Machine rows count from the top, the display's y from the bottom.
                pixel_polygon.position =
                    JX::Vector2f(static_cast<float>(x), static_cast<float>(SCR_RES_HEIGHT - 1 - y));
                window->draw(pixel_polygon);
            }
        }
        CHIP8::REDRAW_REQUIRED = false;
        window->endFrame();
    }

    logger.Log("Shutting down application...", JX::Logger::LOG_INFO);
    delete window;
    // Stopped by a signal: the shell learns which, after the same shutdown as a closed window.
    JX::Window::RaiseCloseSignal();
    return loaded ? 0 : 1;
}
