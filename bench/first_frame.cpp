// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Time from process start to the first presented frame, measured from outside the program:
//   first_frame [--poll-us N] [--timeout-ms N] -- program [arguments...]
// Starts the program (standard output to /dev/null), finds its window through the _NET_WM_PID
// property GLFW sets, and reads a 16 x 16 patch of the window's contents from the X server
// (XGetImage) until the patch is entirely white: a frame with the top-left display cells lit has
// been presented. Before its first swap a window shows the root window's background beneath it,
// Xvfb's default weave of black and white pixels, so an unpainted window never passes.
// Prints the milliseconds from just before the spawn to the poll that saw the frame, then ends
// the program (SIGTERM). Exit status 1 on a timeout or when the program ends first.
// Run it on a server started with -noreset, as ./bench.sh does: otherwise the server resets
// whenever its last client leaves, and a program connecting during the reset waits for it (tens
// of milliseconds under Xvfb), which a desktop never makes it do.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace
{
    // The patch lies in the top-left 8 x 15 cell block, the first sprite the program draws:
    // window pixels 0 to 63 across and 0 to 119 down.
    constexpr int PatchX = 16;
    constexpr int PatchY = 16;
    constexpr int PatchSize = 16;

    double NowMs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    // Reads on a window that is not viewable yet fail with BadMatch: not an error here.
    bool XFailed = false;
    int IgnoreXError(Display*, XErrorEvent*)
    {
        XFailed = true;
        return 0;
    }

    long WindowPid(Display* display, Window window, Atom pidAtom)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr)
        {
            if (type == XA_CARDINAL && format == 32 && count == 1)
                pid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return pid;
    }

    // The top-level window of process `pid`, or None.
    Window FindWindow(Display* display, pid_t pid, Atom pidAtom)
    {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = None;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
            return None;
        for (unsigned i = 0; i < count && found == None; ++i)
        {
            if (WindowPid(display, children[i], pidAtom) == pid)
                found = children[i];
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    bool PatchIsWhite(Display* display, Window window)
    {
        XFailed = false;
        XImage* image = XGetImage(display, window, PatchX, PatchY, PatchSize, PatchSize, AllPlanes, ZPixmap);
        if (image == nullptr || XFailed)
        {
            if (image != nullptr)
                XDestroyImage(image);
            return false;
        }
        bool white = true;
        for (int y = 0; y < PatchSize && white; ++y)
        {
            for (int x = 0; x < PatchSize && white; ++x)
                white = (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFFFFFF;
        }
        XDestroyImage(image);
        return white;
    }

    void Usage()
    {
        std::fprintf(stderr, "usage: first_frame [--poll-us N] [--timeout-ms N] -- program [arguments...]\n");
    }
}

int main(int argc, char** argv)
{
    long pollMicroseconds = 500;
    double timeoutMs = 10000.0;
    int first = 1;
    for (; first < argc; ++first)
    {
        if (std::strcmp(argv[first], "--") == 0)
        {
            ++first;
            break;
        }
        if (std::strcmp(argv[first], "--poll-us") == 0 && first + 1 < argc)
            pollMicroseconds = std::strtol(argv[++first], nullptr, 10);
        else if (std::strcmp(argv[first], "--timeout-ms") == 0 && first + 1 < argc)
            timeoutMs = std::strtod(argv[++first], nullptr);
        else
        {
            Usage();
            return 2;
        }
    }
    if (first >= argc)
    {
        Usage();
        return 2;
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "first_frame: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments(argv + first, argv + argc);
    arguments.push_back(nullptr);

    const double start = NowMs();
    pid_t child = 0;
    if (posix_spawn(&child, argv[first], &actions, nullptr, arguments.data(), environ) != 0)
    {
        std::fprintf(stderr, "first_frame: cannot start %s\n", argv[first]);
        return 2;
    }
    posix_spawn_file_actions_destroy(&actions);

    Window window = None;
    double seen = -1.0;
    const timespec pause{0, pollMicroseconds * 1000};
    while (NowMs() - start < timeoutMs)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
        {
            std::fprintf(stderr, "first_frame: %s ended before presenting a frame\n", argv[first]);
            XCloseDisplay(display);
            return 1;
        }
        if (window == None)
            window = FindWindow(display, child, pidAtom);
        if (window != None && PatchIsWhite(display, window))
        {
            seen = NowMs() - start;
            break;
        }
        nanosleep(&pause, nullptr);
    }

    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (seen < 0.0)
    {
        std::fprintf(stderr, "first_frame: no frame within %.0f ms\n", timeoutMs);
        return 1;
    }
    std::printf("%.2f\n", seen);
    return 0;
}
