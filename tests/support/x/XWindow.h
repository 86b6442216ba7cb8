// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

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

    // One picture of a window's icon, rows from the top, 0xAARRGGBB each.
    struct WindowIcon
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;

        std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    };

    // The pictures of a window's icon as a task bar reads them (its _NET_WM_ICON property), in
    // the property's order; empty when the window has none or is gone. A property cut short or
    // overrunning its sizes gives what it holds whole, and one picture of width 0 after that.
    std::vector<WindowIcon> ReadIcons(unsigned long window);

    // A window's WM_CLASS as (instance, class), the names docks match desktop entries by; both
    // empty when the window has none or is gone.
    std::pair<std::string, std::string> ReadClass(unsigned long window);

    // Asks a window to close the way a window manager does: a WM_PROTOCOLS client message
    // carrying WM_DELETE_WINDOW. Returns whether the message was sent.
    bool RequestClose(unsigned long window);

    // Writes an image as a binary PPM file, to look at a failing comparison.
    void SavePpm(const WindowImage& image, const std::string& path);

    // Whether the window is mapped and shown (viewable); false when it is gone.
    bool IsShown(unsigned long window);

    // Stands in for a window manager, which Xvfb lacks, for one window's iconify requests. A
    // client asks for iconification with a WM_CHANGE_STATE message to the root window, which
    // only reaches a window manager; this one answers as one does: it unmaps the window and marks
    // it iconic (WM_STATE), which is what GLFW's iconified attribute reads. Nothing else of the
    // server is touched, so tests beside it on the same server are not disturbed.
    class WindowManagerStandIn
    {
    public:
        // Listens from now on for requests about `window`; isOpen() tells whether it can.
        explicit WindowManagerStandIn(unsigned long window);
        ~WindowManagerStandIn();

        WindowManagerStandIn(const WindowManagerStandIn&) = delete;
        WindowManagerStandIn& operator=(const WindowManagerStandIn&) = delete;

        bool isOpen() const { return m_Display != nullptr; }

        // Waits up to `seconds` for a request to iconify the window and carries it out; false
        // when none came.
        bool iconifyWhenAsked(double seconds = 5.0);

    private:
        _XDisplay* m_Display = nullptr; //!< Our own connection, listening on the root window
        unsigned long m_Window = 0;     //!< The one window it looks after
    };
}
