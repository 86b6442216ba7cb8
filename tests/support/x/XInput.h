// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>
#include <vector>

struct GLFWwindow;
struct _XDisplay;

namespace JXTest
{
    // Real keyboard and pointer input for windows on the X server named by DISPLAY (Xvfb in the
    // tests), generated with the XTest extension: the server treats the events exactly like a
    // user's, so they reach whichever window has the focus (keys) or lies under the pointer
    // (buttons, motion), in this process or another one.
    //
    // The object holds its own connection to the server, separate from GLFW's. Every call waits
    // until the server has processed the request (XSync); a GLFW window of this process then still
    // has to poll its events to see them (PumpUntil below). Keys and buttons still held when the
    // object is destroyed are released, so a failing test leaves nothing pressed on the server.
    //
    // Typical use with a GLFW window of this process:
    //     JXTest::XInput input;
    //     ASSERT_TRUE(JXTest::ShowAndFocus(input, window, 600, 500));
    //     input.pressKey(XK_space);   // from <X11/keysym.h>
    //     ASSERT_TRUE(JXTest::PumpUntil([&] { return glfwGetKey(window, GLFW_KEY_SPACE) == GLFW_PRESS; }));
    class XInput
    {
    public:
        using WindowId = unsigned long; //!< An X11 Window
        using KeySym = unsigned long;   //!< An X11 KeySym (XK_a, XK_space, ... from <X11/keysym.h>)

        // Connects to DISPLAY; isOpen() tells whether that and the XTest extension worked.
        XInput();
        ~XInput();

        XInput(const XInput&) = delete;
        XInput& operator=(const XInput&) = delete;

        bool isOpen() const { return m_Display != nullptr; }

        // A window whose name (title) is `title`, searched depth-first from the root; 0 if none
        // appeared in time, or as soon as `worthWaiting` (when given) says false: pass the
        // running() of the process expected to open it.
        // Meant for windows of other processes (the emulator in an end-to-end test).
        WindowId findWindow(const std::string& title, double timeoutSeconds = 5.0,
                            const std::function<bool()>& worthWaiting = nullptr);

        // Waits until the window is viewable, raises it and gives it the input focus.
        // False if it did not become viewable in time or the server refused the focus.
        bool focus(WindowId window, double timeoutSeconds = 5.0);

        // Moves the pointer to (x, y) relative to the window's top-left corner. Windows stacked
        // above it at that point receive the motion instead, so keep test windows apart.
        bool movePointer(WindowId window, int x, int y);

        // Presses or releases the key that produces `keysym`; false if no key produces it.
        bool pressKey(KeySym keysym);
        bool releaseKey(KeySym keysym);

        // Presses or releases a pointer button (X numbering: 1 left, 2 middle, 3 right; GLFW's
        // buttons 0, 2, 1). The press goes to the window under the pointer.
        bool pressButton(unsigned int button);
        bool releaseButton(unsigned int button);

        // Sends a button press or release straight to `window`, at (x, y) in it, as a synthetic
        // event (XSendEvent): for buttons the server's pointer lacks (Xvfb's has 10, while GLFW's
        // eighth button is X button 12). Only the window gets it; the server's pointer state stays.
        bool sendButton(WindowId window, unsigned int button, bool down, int x, int y);

    private:
        // (x, y) of `window` on the root window; false without a connection or a window.
        bool toRoot(WindowId window, int x, int y, int& rootX, int& rootY);
        bool keyEvent(KeySym keysym, bool down);
        bool buttonEvent(unsigned int button, bool down);

        _XDisplay* m_Display = nullptr;          //!< Our own connection; null when unusable
        std::vector<unsigned int> m_HeldKeys;    //!< Keycodes pressed and not yet released
        std::vector<unsigned int> m_HeldButtons; //!< Buttons pressed and not yet released
    };

    // The X11 window behind a GLFW window of this process.
    XInput::WindowId X11Window(GLFWwindow* window);

    // Polls GLFW's events (waiting briefly between polls) until `condition` holds or the time
    // is up; returns whether it held. Needs an initialised GLFW.
    bool PumpUntil(const std::function<bool()>& condition, double timeoutSeconds = 5.0);

    // Moves a GLFW window of this process to (x, y) on the screen, shows it, focuses it and
    // waits until GLFW reports the focus. Place it away from (0, 0), where other test windows appear.
    bool ShowAndFocus(XInput& input, GLFWwindow* window, int x, int y);
}
