// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "XWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace JXTest
{
    namespace
    {
        // Shared by the Connection objects below, because an Xlib error handler receives no user
        // data. Each new Connection clears it, so two alive at once would lose the first one's
        // errors.
        bool ErrorSeen = false;

        // Records an X error (a window that vanished) instead of ending the process.
        int RecordError(Display*, XErrorEvent*)
        {
            ErrorSeen = true;
            return 0;
        }

        // One short-lived connection per request, with X errors reported rather than fatal.
        class Connection
        {
        public:
            // The handler is installed even if the display could not be opened, and the destructor
            // restores it in both cases. Callers have to check get() for null.
            Connection() : m_Display(XOpenDisplay(nullptr))
            {
                ErrorSeen = false;
                m_Previous = XSetErrorHandler(RecordError);
            }
            ~Connection()
            {
                if (m_Display)
                {
                    // Errors of requests still under way must arrive while RecordError is
                    // installed; after the restore below they would reach the previous handler, by
                    // default one that ends the process.
                    XSync(m_Display, False);
                    XCloseDisplay(m_Display);
                }
                XSetErrorHandler(m_Previous);
            }
            // A copy would close the same display twice.
            Connection(const Connection&) = delete;
            Connection& operator=(const Connection&) = delete;

            Display* get() const { return m_Display; }

        private:
            Display* m_Display;
            XErrorHandler m_Previous;
        };

        // The bits of `mask` shifted down to an 8-bit channel.
        std::uint32_t Channel(unsigned long pixel, unsigned long mask)
        {
            // Without this return, the loop below would find no set bit to stop at.
            if (mask == 0)
                return 0;
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            const unsigned long bits = mask >> shift;
            const unsigned long value = (pixel & mask) >> shift;
            // Scales the channel's own range to 0..255. For mask 0xF800 and pixel 0x8000, shift is
            // 11, bits 31 and value 16, giving 16 * 255 / 31 = 131. With an 8-bit mask, bits is
            // 255 and the value is unchanged.
            return static_cast<std::uint32_t>(value * 255 / bits);
        }
    }

    WindowImage CaptureWindow(unsigned long window)
    {
        WindowImage result;
        Connection connection;
        Display* display = connection.get();
        if (!display)
            return result;

        XWindowAttributes attributes{};
        // XGetImage on a window that is not viewable is an X error, so such a window yields the
        // default-constructed result instead.
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            return result;
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        XSync(display, False);
        // The window can still vanish or be unmapped after the check above, and XGetImage also
        // fails when part of it lies off the screen.
        if (!image || ErrorSeen)
        {
            if (image)
                XDestroyImage(image);
            return result;
        }

        result.width = attributes.width;
        result.height = attributes.height;
        result.pixels.reserve(static_cast<std::size_t>(result.width) * result.height);
        for (int y = 0; y < result.height; ++y)
        {
            for (int x = 0; x < result.width; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Packs a pixel as 0xRRGGBB: channels 0x12, 0x34 and 0x56 give 0x123456. Rows are
                // stored from top to bottom, so (x, y) is at index y * width + x.
                result.pixels.push_back(Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                                        Channel(pixel, image->blue_mask));
            }
        }
        XDestroyImage(image);
        return result;
    }

    std::vector<WindowIcon> ReadIcons(unsigned long window)
    {
        std::vector<WindowIcon> icons;
        Connection connection;
        Display* display = connection.get();
        if (!display)
            return icons;

        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The whole property: its length is counted in 32-bit units, up to the given maximum.
        const int status = XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                                              0x7FFFFFFF, False, XA_CARDINAL, &type, &format, &count, &after, &data);
        // A window without the property still gives Success, but with format 0 and no data; the
        // list is then empty.
        if (status != Success || ErrorSeen || data == nullptr || format != 32)
        {
            if (data)
                XFree(data);
            return icons;
        }
        // Xlib hands 32-bit items over as longs, whatever the size of a long.
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        // Each icon is a width, a height and then width * height pixels, one after the other. With
        // 6 items starting 2, 2, the four pixels fill the rest and `at` ends at 6. A single
        // leftover item is ignored, since a header needs two.
        for (unsigned long at = 0; at + 2 <= count;)
        {
            WindowIcon icon;
            const unsigned long width = items[at];
            const unsigned long height = items[at + 1];
            at += 2;
            if (width == 0 || height == 0 || width * height > count - at)
            {
                // An impossible size hides where the next icon would start, so reading stops. The
                // default-constructed entry tells the caller about it, while the icons before it
                // are kept.
                icons.push_back(WindowIcon{});
                break;
            }
            icon.width = static_cast<int>(width);
            icon.height = static_cast<int>(height);
            // Where a long has 64 bits, an item with its top bit set can arrive sign-extended; the
            // mask keeps the 32 bits of the pixel.
            for (unsigned long i = 0; i < width * height; ++i)
                icon.pixels.push_back(static_cast<std::uint32_t>(items[at + i] & 0xFFFFFFFFul));
            at += width * height;
            icons.push_back(std::move(icon));
        }
        XFree(data);
        return icons;
    }

    std::pair<std::string, std::string> ReadClass(unsigned long window)
    {
        Connection connection;
        std::pair<std::string, std::string> names;
        XClassHint hint{};
        // The connection is tested first because XGetClassHint needs a display. Two empty strings
        // are returned without a server or when the window has no class hint.
        if (!connection.get() || XGetClassHint(connection.get(), window, &hint) == 0)
            return names;
        names.first = hint.res_name != nullptr ? hint.res_name : "";
        names.second = hint.res_class != nullptr ? hint.res_class : "";
        // Xlib allocated both strings; they have been copied into the pair by now.
        XFree(hint.res_name);
        XFree(hint.res_class);
        return names;
    }

    // Asks the window's client to close it, as a window manager does for its close button. The
    // client decides what happens, so true means that the message was sent without an X error, not
    // that the window is gone.
    bool RequestClose(unsigned long window)
    {
        Connection connection;
        Display* display = connection.get();
        if (!display)
            return false;

        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask, the server delivers the event to the client that created the
        // window.
        const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
        // XSendEvent has no reply, so an error for a vanished window reaches ErrorSeen only
        // through this sync.
        XSync(display, False);
        return sent != 0 && !ErrorSeen;
    }

    bool IsShown(unsigned long window)
    {
        Connection connection;
        XWindowAttributes attributes{};
        // A window hidden behind others still counts as shown; one with an unmapped ancestor does
        // not.
        return connection.get() && XGetWindowAttributes(connection.get(), window, &attributes) &&
               attributes.map_state == IsViewable;
    }

    WindowManagerStandIn::WindowManagerStandIn(unsigned long window)
        : m_Display(XOpenDisplay(nullptr)), m_Window(window)
    {
        // Structure events of the root's children, the iconify request among them: a window
        // manager also selects the redirection, which a test must not take from the server.
        if (m_Display)
        {
            XSelectInput(m_Display, DefaultRootWindow(m_Display), SubstructureNotifyMask);
            // After this sync the selection is in force, so a request made once the constructor
            // has returned is not missed. It waits in this connection's queue until
            // iconifyWhenAsked() reads it.
            XSync(m_Display, False);
        }
    }

    WindowManagerStandIn::~WindowManagerStandIn()
    {
        if (m_Display)
            XCloseDisplay(m_Display);
    }

    bool WindowManagerStandIn::iconifyWhenAsked(double seconds)
    {
        if (!m_Display)
            return false;
        const Atom changeState = XInternAtom(m_Display, "WM_CHANGE_STATE", False);
        const Atom state = XInternAtom(m_Display, "WM_STATE", False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The queue is drained before the time is checked, so even 0 seconds handles a request
        // that has already arrived.
        do
        {
            // XNextEvent blocks on an empty queue, so it is called only while XPending reports
            // events.
            while (XPending(m_Display) > 0)
            {
                XEvent event{};
                XNextEvent(m_Display, &event);
                // Events that are not a request to iconify this very window are dropped. Those
                // queued behind a matching one stay for the next call.
                if (event.type != ClientMessage || event.xclient.window != m_Window ||
                    event.xclient.message_type != changeState || event.xclient.data.l[0] != IconicState)
                    continue;
                XUnmapWindow(m_Display, m_Window);
                // Xlib expects format 32 data as an array of long, whatever the size of a long.
                // The two items are the state and the icon window, here none.
                const long iconic[2] = {IconicState, None};
                XChangeProperty(m_Display, m_Window, state, state, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(iconic), 2);
                XSync(m_Display, False);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    void SavePpm(const WindowImage& image, const std::string& path)
    {
        std::ofstream file(path, std::ios::binary);
        file << "P6\n" << image.width << " " << image.height << "\n255\n";
        for (const std::uint32_t pixel : image.pixels)
        {
            // Each cast keeps the low 8 bits: 0x123456 is written as the bytes 0x12, 0x34, 0x56,
            // the red, green, blue order of P6.
            const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                                 static_cast<char>(pixel)};
            file.write(rgb, 3);
        }
    }
}
