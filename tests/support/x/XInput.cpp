// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "XInput.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace JXTest
{
    namespace
    {
        using Clock = std::chrono::steady_clock;

        // Set by IgnoreErrors while our requests are checked.
        bool XErrorSeen = false;

        // Records an X error instead of Xlib's default of ending the process.
        int IgnoreErrors(Display*, XErrorEvent*)
        {
            // Xlib's handler takes no user data and applies to the whole process, hence a flag at
            // namespace level. Code that reads it clears it first and calls XSync before looking.
            XErrorSeen = true;
            return 0;
        }

        // Deadline `seconds` from now.
        Clock::time_point After(double seconds)
        {
            // The cast is needed because a duration counted in double does not convert implicitly
            // to the clock's integer ticks. Zero seconds gives a deadline of now.
            return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        }

        // Depth-first search for a window named `title` below `parent`.
        Window FindNamed(Display* display, Window parent, const std::string& title)
        {
            char* name = nullptr;
            // The window itself is compared before its children, and the title must match exactly.
            // Xlib allocates the name, so it is freed before either outcome.
            if (XFetchName(display, parent, &name) && name)
            {
                const bool match = title == name;
                XFree(name);
                if (match)
                    return parent;
            }

            Window root = 0;
            Window ignored = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            // A window that vanished during the walk ends just this branch: 0 comes back and the
            // caller goes on with the next sibling.
            if (!XQueryTree(display, parent, &root, &ignored, &children, &count))
                return 0;
            Window found = 0;
            for (unsigned int i = 0; i < count && !found; ++i)
                found = FindNamed(display, children[i], title);
            if (children)
                XFree(children);
            return found;
        }
    }

    XInput::XInput()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        {
            XCloseDisplay(display);
            return;
        }
        // The member is set once both the connection and XTest are known to work, so a null
        // m_Display is the one sign of an unusable object that the other methods test.
        m_Display = display;
    }

    XInput::~XInput()
    {
        if (!m_Display)
            return;
        // Held buttons go up first, then held keys, each list from the latest press back to the
        // earliest.
        for (auto it = m_HeldButtons.rbegin(); it != m_HeldButtons.rend(); ++it)
            XTestFakeButtonEvent(m_Display, *it, False, CurrentTime);
        for (auto it = m_HeldKeys.rbegin(); it != m_HeldKeys.rend(); ++it)
            XTestFakeKeyEvent(m_Display, *it, False, CurrentTime);
        XSync(m_Display, False);
        XCloseDisplay(m_Display);
    }

    XInput::WindowId XInput::findWindow(const std::string& title, double timeoutSeconds,
                                        const std::function<bool()>& worthWaiting)
    {
        if (!m_Display)
            return 0;
        // The deadline is tested after a search, so even a timeout of 0 makes one full pass, and a
        // window found in the last pass is still returned.
        const auto deadline = After(timeoutSeconds);
        for (;;)
        {
            // Windows of other clients may vanish during the walk; such errors are not fatal.
            XErrorSeen = false;
            // The handler is swapped for each pass, so that worthWaiting and the sleep run under
            // the caller's own handler.
            XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
            const Window found = FindNamed(m_Display, DefaultRootWindow(m_Display), title);
            // Errors arrive asynchronously; syncing here brings in those of this walk before the
            // previous handler returns.
            XSync(m_Display, False);
            XSetErrorHandler(previous);
            if (found || Clock::now() > deadline || (worthWaiting && !worthWaiting()))
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool XInput::focus(WindowId window, double timeoutSeconds)
    {
        if (!m_Display || !window)
            return false;

        // A window that goes away meanwhile is an X error: report it instead of exiting.
        XErrorSeen = false;
        XErrorHandler previous = XSetErrorHandler(IgnoreErrors);

        // NOTE: focusing a window that is not viewable is an X error, so wait for the map first.
        const auto deadline = After(timeoutSeconds);
        bool viewable = false;
        // The wait ends in one of three ways: the window is viewable, an X error was recorded, or
        // the deadline passed. IsViewable also requires every ancestor to be mapped, so a mapped
        // window inside an unmapped parent keeps waiting.
        while (!viewable && !XErrorSeen)
        {
            XWindowAttributes attributes{};
            viewable = XGetWindowAttributes(m_Display, window, &attributes) && attributes.map_state == IsViewable;
            if (!viewable && Clock::now() > deadline)
                break;
            if (!viewable)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (viewable)
        {
            XRaiseWindow(m_Display, window);
            XSetInputFocus(m_Display, window, RevertToPointerRoot, CurrentTime);
        }
        // XSetInputFocus has no reply, so a refusal, for instance because the window was unmapped
        // just now, shows up in XErrorSeen only after this sync. It must precede both restoring
        // the handler and the return.
        XSync(m_Display, False);
        XSetErrorHandler(previous);
        return viewable && !XErrorSeen;
    }

    bool XInput::movePointer(WindowId window, int x, int y)
    {
        int rootX = 0;
        int rootY = 0;
        // XTest motion takes root coordinates. For a window whose origin is at (600, 500), the
        // point (10, 20) becomes (610, 520). A missing connection is also caught here, before
        // m_Display is used below.
        if (!toRoot(window, x, y, rootX, rootY))
            return false;
        XTestFakeMotionEvent(m_Display, DefaultScreen(m_Display), rootX, rootY, CurrentTime);
        XSync(m_Display, False);
        return true;
    }

    bool XInput::pressKey(KeySym keysym)
    {
        return keyEvent(keysym, true);
    }

    bool XInput::releaseKey(KeySym keysym)
    {
        return keyEvent(keysym, false);
    }

    bool XInput::pressButton(unsigned int button)
    {
        return buttonEvent(button, true);
    }

    bool XInput::releaseButton(unsigned int button)
    {
        return buttonEvent(button, false);
    }

    bool XInput::keyEvent(KeySym keysym, bool down)
    {
        if (!m_Display)
            return false;
        // A keycode names a physical key, without modifiers: on a usual layout XK_a and XK_A give
        // the same one, and Shift has to be pressed separately.
        const unsigned int keycode = XKeysymToKeycode(m_Display, keysym);
        if (keycode == 0)
            return false;
        XTestFakeKeyEvent(m_Display, keycode, down ? True : False, CurrentTime);
        XSync(m_Display, False);
        // The list mirrors what the destructor must release. A key pressed twice is listed twice,
        // and one release removes both entries.
        if (down)
            m_HeldKeys.push_back(keycode);
        else
            m_HeldKeys.erase(std::remove(m_HeldKeys.begin(), m_HeldKeys.end(), keycode), m_HeldKeys.end());
        return true;
    }

    bool XInput::buttonEvent(unsigned int button, bool down)
    {
        // X numbers buttons from 1, so 0 names no button.
        if (!m_Display || button == 0)
            return false;
        XTestFakeButtonEvent(m_Display, button, down ? True : False, CurrentTime);
        XSync(m_Display, False);
        if (down)
            m_HeldButtons.push_back(button);
        else
            m_HeldButtons.erase(std::remove(m_HeldButtons.begin(), m_HeldButtons.end(), button), m_HeldButtons.end());
        return true;
    }

    bool XInput::toRoot(WindowId window, int x, int y, int& rootX, int& rootY)
    {
        if (!m_Display || !window)
            return false;
        // The call requires somewhere to put the child window at that point; the value is not
        // used. The result is false when the two windows are on different screens.
        Window child = 0;
        return XTranslateCoordinates(m_Display, window, DefaultRootWindow(m_Display), x, y, &rootX, &rootY, &child);
    }

    bool XInput::sendButton(WindowId window, unsigned int button, bool down, int x, int y)
    {
        int rootX = 0;
        int rootY = 0;
        // toRoot() also rejects a null connection, so it has to run before DefaultRootWindow uses
        // m_Display.
        if (button == 0 || !toRoot(window, x, y, rootX, rootY))
            return false;
        const Window root = DefaultRootWindow(m_Display);
        // Zeroing the event leaves its state field at 0, meaning no modifiers or other buttons
        // held. The press is not entered in m_HeldButtons either, so the destructor sends no
        // release for it.
        XEvent event{};
        event.xbutton.type = down ? ButtonPress : ButtonRelease;
        event.xbutton.display = m_Display;
        event.xbutton.window = window;
        event.xbutton.root = root;
        event.xbutton.subwindow = None;
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = rootX;
        event.xbutton.y_root = rootY;
        event.xbutton.button = button;
        event.xbutton.same_screen = True;
        const Status sent = XSendEvent(m_Display, window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
        XSync(m_Display, False);
        // A zero status means Xlib could not encode the event; a nonzero one does not say that the
        // client has handled it.
        return sent != 0;
    }

    XInput::WindowId X11Window(GLFWwindow* window)
    {
        // GLFW returns None on an error, a value that focus() and toRoot() refuse.
        return glfwGetX11Window(window);
    }

    bool PumpUntil(const std::function<bool()>& condition, double timeoutSeconds)
    {
        const auto deadline = After(timeoutSeconds);
        for (;;)
        {
            // Polling comes before the test, so the condition sees current state, and it is tested
            // at least once even with a timeout of 0.
            glfwPollEvents();
            if (condition())
                return true;
            if (Clock::now() > deadline)
                return false;
            // This returns early when an event arrives, so 5 ms is the longest pause between two
            // tests.
            glfwWaitEventsTimeout(0.005);
        }
    }

    bool ShowAndFocus(XInput& input, GLFWwindow* window, int x, int y)
    {
        glfwSetWindowPos(window, x, y);
        glfwShowWindow(window);
        if (!input.focus(X11Window(window)))
            return false;
        // The focus was set over the connection of `input`, and GLFW learns of it through its own,
        // once events are polled. Both waits use their 5 s default, so a failure can take about 10
        // s.
        return PumpUntil([window] { return glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE; });
    }
}
