// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace JXTest
{
    // Pixels of a window as the X server shows them, rows from the top, 0xRRGGBB each.
    struct WindowImage
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;

        bool empty() const { return pixels.empty(); }
        std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    };

    // Reads a window of any process back from the X server named by DISPLAY (what a
    // screenshot would show of it); empty when the window is gone or not viewable.
    WindowImage CaptureWindow(unsigned long window);

    // Asks a window to close the way a window manager does: a WM_PROTOCOLS client message
    // carrying WM_DELETE_WINDOW. Returns whether the message was sent.
    bool RequestClose(unsigned long window);

    // Writes an image as a binary PPM file, to look at a failing comparison.
    void SavePpm(const WindowImage& image, const std::string& path);
}
