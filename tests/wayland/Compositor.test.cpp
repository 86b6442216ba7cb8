// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The emulator and the engine in a real Wayland compositor: Debian's weston with its desktop
// shell and its X11 backend, whose output is a window on the test's X server. The programs start
// with no X display named, so GLFW opens a native Wayland window. The compositor's picture is
// read back from its output window, and weston's own account of its scene (weston-debug
// scene-graph) says where it placed the program's window; pointer motion sent to the output
// window with XTest reaches the program as Wayland pointer events. At output scale 2 a window of
// 512 x 256 has a framebuffer of 1024 x 512 pixels.

#include "ChildProcess.h"
#include "GlSupport.h"
#include "ScratchDirectory.h"
#include "XInput.h"
#include "XWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using JXTest::ChildProcess;
    using JXTest::WindowImage;

    // Sanitizer builds start several times slower; these leave room for that.
    constexpr double StartSeconds = 30;
    constexpr double FrameSeconds = 15;

    constexpr std::uint32_t White = 0xFFFFFF;
    constexpr std::uint32_t Black = 0x000000;

    // Why the tests cannot run with this GLFW, or empty when they can.
    std::string MissingWayland()
    {
        int major = 0;
        int minor = 0;
        int revision = 0;
        glfwGetVersion(&major, &minor, &revision);
        if (major == 3 && minor < 4)
            return "GLFW " + std::to_string(major) + "." + std::to_string(minor) +
                   " opens no native Wayland window (GLFW 3.4 does: Debian 13); nothing to test in a compositor";
#ifdef GLFW_PLATFORM_WAYLAND
        if (glfwPlatformSupported(GLFW_PLATFORM_WAYLAND) != GLFW_TRUE)
            return "this GLFW was built without Wayland";
#endif
        return "";
    }

    // The full path of `name` found on PATH, or empty.
    std::string FindOnPath(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
        std::string directory;
        while (std::getline(directories, directory, ':'))
        {
            const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        return "";
    }

    // Polls `condition` until it holds (true) or the time is up (false).
    bool WaitFor(const std::function<bool()>& condition, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // How a test's weston is started.
    struct Output
    {
        int scale;
        bool input;            // the X server's pointer and keyboard reach it; without, it offers a seat
                               // with neither, and draws no pointer over the picture
        int windowWidth = 512; // of the probe's window; the emulator's is always 512 x 256
        bool resized = false;  // the probe opens 512 wide and is then resized to windowWidth
    };

    // The output's size in the compositor's logical units, which are those of window sizes:
    // room for a 600 x 256 window under the shell's panel, and at scale 2 still within the
    // test's 1280 x 1024 X screen (a window partly off the screen cannot be read back). The
    // shell places a 512-wide window 103 from the left, and keeps that edge when the window
    // grows: a window resized to 536 just fits.
    constexpr int OutputWidth = 640;
    constexpr int OutputHeight = 400;

    // One weston on the test's X server, in a runtime directory of its own.
    class Weston
    {
    public:
        explicit Weston(const Output& output) : m_Output(output) {}

        ~Weston()
        {
            if (m_Process && m_Process->running())
            {
                // Asked to quit, it removes its socket; the scratch directory goes anyway.
                ::kill(m_Process->pid(), SIGTERM);
                m_Process->wait(5);
            }
        }

        Weston(const Weston&) = delete;
        Weston& operator=(const Weston&) = delete;

        // Starts it and waits for its socket and its output window. Failures explain themselves.
        ::testing::AssertionResult start(JXTest::XInput& x)
        {
            const std::string weston = FindOnPath("weston");
            if (weston.empty())
                return ::testing::AssertionFailure() << "weston is not installed (apt-get install weston)";
            if (m_Runtime.path().empty())
                return ::testing::AssertionFailure() << "no scratch directory for XDG_RUNTIME_DIR";

            std::vector<std::string> arguments = {
                "--backend=x11",
                "--renderer=pixman",
                "--no-config",
                "--debug", // for weston-debug
                "--idle-time=0",
                "--socket=" + SocketName,
                "--width=" + std::to_string(OutputWidth),
                "--height=" + std::to_string(OutputHeight),
                "--scale=" + std::to_string(m_Output.scale),
                "--log=" + m_Runtime.path("weston.log"),
            };
            if (!m_Output.input)
                arguments.push_back("--no-input");
            m_Process = std::make_unique<ChildProcess>(
                weston, arguments,
                std::vector<std::string>{"XDG_RUNTIME_DIR=" + m_Runtime.path(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"});

            const std::string socket = m_Runtime.path(SocketName);
            struct stat status = {};
            if (!WaitFor([&] { return stat(socket.c_str(), &status) == 0 || !m_Process->running(); }, StartSeconds) ||
                !m_Process->running())
                return ::testing::AssertionFailure() << "weston did not start; its log:\n" << log();
            // Its log names the X window of its output.
            const std::string named = "x11 output ";
            std::string line;
            WaitFor(
                [&] {
                    const std::string text = log();
                    const std::size_t at = text.find(named);
                    if (at == std::string::npos)
                        return !m_Process->running();
                    line = text.substr(at, text.find('\n', at) - at);
                    return line.find("window id ") != std::string::npos || !m_Process->running();
                },
                StartSeconds);
            const std::size_t id = line.find("window id ");
            if (id != std::string::npos)
                m_Window = std::strtoul(line.c_str() + id + 10, nullptr, 10);
            if (m_Window == 0 || !x.focus(m_Window))
                return ::testing::AssertionFailure() << "weston's output window did not show; its log:\n" << log();
            return ::testing::AssertionSuccess();
        }

        // What a client of this compositor is started with: no X display, only the Wayland one.
        std::vector<std::string> clientEnvironment() const
        {
            return {"DISPLAY", "WAYLAND_DISPLAY=" + SocketName, "XDG_RUNTIME_DIR=" + m_Runtime.path()};
        }

        // Where the compositor shows the top-left corner of the window titled `title`, in its
        // logical units, as its scene graph says once the window is mapped. Waits no longer
        // than `client`, the program that opens it, runs.
        ::testing::AssertionResult findWindow(const std::string& title, ChildProcess& client, int& x, int& y) const
        {
            const std::string weston = FindOnPath("weston-debug");
            if (weston.empty())
                return ::testing::AssertionFailure() << "weston-debug is not installed (apt-get install weston)";
            const std::string named = "top-level window '" + title + "'";
            std::string scene;
            const bool found = WaitFor(
                [&] {
                    // A client that ended opens no window: nothing more to wait for.
                    if (!client.running())
                        return true;
                    scene = sceneGraph(weston, named);
                    const std::size_t at = scene.find(named);
                    const std::size_t position = scene.find("position: (", at);
                    float left = 0;
                    float top = 0;
                    if (at == std::string::npos || position == std::string::npos ||
                        std::sscanf(scene.c_str() + position, "position: (%f, %f)", &left, &top) != 2)
                        return false;
                    x = static_cast<int>(std::lround(left));
                    y = static_cast<int>(std::lround(top));
                    return true;
                },
                StartSeconds);
            if (found && client.running())
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "weston shows no window titled " << title << "; its scene:\n"
                                                 << scene << "\n"
                                                 << client.describe();
        }

        // weston's account of its scene once it names `text` (or after two seconds). It labels
        // each window by its title and its app id: "top-level window 'Chip8' of org.example.Id".
        std::string sceneGraph(const std::string& text) const { return sceneGraph(FindOnPath("weston-debug"), text); }

        unsigned long window() const { return m_Window; }
        const Output& output() const { return m_Output; }
        std::string log() const { return JXTest::ReadWholeFile(m_Runtime.path("weston.log")); }

    private:
        std::string sceneGraph(const std::string& westonDebug, const std::string& text) const
        {
            // It prints the scene once; it is stopped if it waits for more.
            ChildProcess debug(westonDebug, {"scene-graph"}, clientEnvironment());
            debug.waitForOutput(text, 2);
            debug.wait(1);
            return debug.output();
        }

        static inline const std::string SocketName = "jx-test-wayland";

        Output m_Output;
        JXTest::ScratchDirectory m_Runtime{"jx-wayland"}; // made 0700, as weston wants
        std::unique_ptr<ChildProcess> m_Process;
        unsigned long m_Window = 0;
    };

    // The cells "marks" lights on the 64 x 32 display.
    bool MarkLit(int x, int y)
    {
        const auto in = [&](int left, int top, int size) {
            return x >= left && x < left + size && y >= top && y < top + size;
        };
        return in(0, 0, 8) || in(58, 0, 6) || in(0, 28, 4) || in(62, 30, 2) || in(30, 14, 4);
    }

    // Compares the part of the compositor's picture where it shows the emulator's window, whose
    // top-left corner is at (left, top) in logical units, with the marks filling that window;
    // the message says where the white pixels are instead.
    ::testing::AssertionResult ShowsMarks(const WindowImage& image, int scale, int left, int top)
    {
        if (image.width != OutputWidth * scale || image.height != OutputHeight * scale)
            return ::testing::AssertionFailure() << "the output window is " << image.width << " x " << image.height
                                                 << ", not " << OutputWidth * scale << " x " << OutputHeight * scale;
        const int width = 512 * scale;
        const int height = 256 * scale;
        const int x0 = left * scale;
        const int y0 = top * scale;
        if (x0 < 0 || y0 < 0 || x0 + width > image.width || y0 + height > image.height)
            return ::testing::AssertionFailure()
                   << "the window at (" << left << ", " << top << ") does not lie within the output";
        const int cell = 8 * scale;
        long wrong = 0;
        int minX = width, minY = height, maxX = -1, maxY = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const std::uint32_t pixel = image.at(x0 + x, y0 + y);
                wrong += pixel != (MarkLit(x / cell, y / cell) ? White : Black);
                if (pixel == White)
                {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
            }
        if (wrong == 0)
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << wrong << " of the window's " << width * height
                << " pixels wrong; the marks should reach from (0, 0) to (" << width - 1 << ", " << height - 1 << ")";
        if (maxX < 0)
            failure << ", and nothing is white";
        else
            failure << ", and the white pixels reach from (" << minX << ", " << minY << ") to (" << maxX << ", " << maxY
                    << ")";
        return failure;
    }

    std::string Describe(const Output& output)
    {
        std::ostringstream text;
        text << "scale" << output.scale;
        if (output.windowWidth != 512)
            text << (output.resized ? "_resizedTo" : "_width") << output.windowWidth;
        return text.str();
    }

    void PrintTo(const Output& output, std::ostream* out)
    {
        *out << "output scale " << output.scale << (output.input ? ", with input" : ", without input")
             << (output.resized ? ", window resized to width " : ", window width ") << output.windowWidth;
    }

    class InWeston : public ::testing::TestWithParam<Output>
    {
    protected:
        void SetUp() override
        {
            const std::string missing = MissingWayland();
            if (!missing.empty())
                GTEST_SKIP() << missing;
            ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
            ASSERT_TRUE(m_X.isOpen()) << "cannot reach the X server named by DISPLAY with XTest";
            m_Weston = std::make_unique<Weston>(GetParam());
            ASSERT_TRUE(m_Weston->start(m_X));
        }

        JXTest::XInput m_X;
        std::unique_ptr<Weston> m_Weston;
    };

    class ChipEightInWeston : public InWeston
    {
    };

    class EngineCursorInWeston : public InWeston
    {
    };

    // One line of the probe: the cursor as GLFW reports it and where it maps.
    struct Probe
    {
        double cursorX = 0, cursorY = 0;
        float windowX = 0, windowY = 0;
        float canvasX = 0, canvasY = 0;
    };

    // The last line the probe printed for the cursor at (x, y), if any.
    bool FindProbeLine(const std::string& output, int x, int y, Probe& probe)
    {
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "cursor %d.00 %d.00 ", x, y);
        const std::size_t at = output.rfind(prefix);
        if (at == std::string::npos)
            return false;
        return std::sscanf(output.c_str() + at, "cursor %lf %lf window %f %f canvas %f %f", &probe.cursorX,
                           &probe.cursorY, &probe.windowX, &probe.windowY, &probe.canvasX, &probe.canvasY) == 6;
    }
}

TEST_P(ChipEightInWeston, ShowsTheWholePictureInItsWindow)
{
    const int scale = GetParam().scale;
    // Started as a Wayland desktop starts it when no X server is there at all.
    ChildProcess app(CHIP8_BINARY, {std::string(E2E_PROGRAM_DIR) + "/marks.ch8"}, m_Weston->clientEnvironment());
    int left = 0;
    int top = 0;
    ASSERT_TRUE(m_Weston->findWindow("Chip8", app, left, top));
    // The desktop entry's ID as the window's app id, by which the compositor finds the entry.
    const std::string label = "top-level window 'Chip8' of " CHIP8_APP_ID;
    const std::string scene = m_Weston->sceneGraph(label);
    EXPECT_NE(scene.find(label), std::string::npos) << scene;

    WindowImage image;
    ::testing::AssertionResult shows = ::testing::AssertionFailure() << "no picture read back";
    WaitFor(
        [&] {
            image = JXTest::CaptureWindow(m_Weston->window());
            shows = ShowsMarks(image, scale, left, top);
            return static_cast<bool>(shows) || !app.running();
        },
        FrameSeconds);
    if (!shows)
    {
        const std::string path = "/tmp/chip8-weston-" + Describe(GetParam()) + ".ppm";
        JXTest::SavePpm(image, path);
        ADD_FAILURE() << "window at (" << left << ", " << top << "): " << shows.message() << "; the output saved as "
                      << path << "\nchip8's standard error:\n"
                      << app.errors();
    }
    ASSERT_TRUE(app.running()) << "chip8 ended with status " << app.exitStatus() << ":\n" << app.errors();
    const std::string output = app.output();
    EXPECT_NE(output.find("Starting Loop..."), std::string::npos);
    // No error is logged: what Wayland cannot do (a window position, a window icon) is no failure.
    EXPECT_EQ(output.find("ERROR::"), std::string::npos) << output.substr(0, output.find("Starting Loop..."));
    // With a libdecor plugin installed GLFW has nothing to complain about.
    EXPECT_EQ(app.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, ChipEightInWeston, ::testing::Values(Output{1, false}, Output{2, false}),
                         [](const ::testing::TestParamInfo<Output>& info) { return Describe(info.param); });

TEST_P(EngineCursorInWeston, MapsThePointerIntoTheWindowAndACanvas)
{
    const Output& output = GetParam();
    ChildProcess probe(CURSOR_PROBE, {output.resized ? "--resize" : "--width", std::to_string(output.windowWidth)},
                       m_Weston->clientEnvironment());
    ASSERT_TRUE(probe.waitForOutput("ready\n", StartSeconds)) << probe.describe();
    int left = 0;
    int top = 0;
    ASSERT_TRUE(m_Weston->findWindow("Cursor probe", probe, left, top));

    // Points of the window in its own units (those the compositor gives the pointer), and
    // where they lie in the display buffer's 64 x 32 units and in the right-half canvas's
    // 16 x 8 units, origin bottom-left. x counts from the left edge of the 512 x 256 picture,
    // which a wider window shows between two bars.
    struct Point
    {
        int x;
        int y;
        float windowX, windowY;
        float canvasX, canvasY;
    };
    const Point points[] = {
        {128, 64, 16.0f, 24.0f, -8.0f, 6.0f},
        {384, 192, 48.0f, 8.0f, 8.0f, 2.0f},
        {500, 250, 62.5f, 0.75f, 15.25f, 0.1875f},
        {256, 128, 32.0f, 16.0f, 0.0f, 4.0f},
    };
    const int bar = (output.windowWidth - 512) / 2;
    for (const Point& point : points)
    {
        const int x = bar + point.x;
        SCOPED_TRACE(::testing::Message() << "pointer at (" << x << ", " << point.y << ") of the window");
        // The output window has the output's pixels: logical units times the scale. GLFW takes
        // no position from the pointer entering its window, only from motion inside it, and
        // weston may pick the window under the pointer only after a burst of moves, entering
        // it at the last one. So the pointer keeps arriving from a step away until the probe
        // reports the point, as it does once the window has the pointer.
        Probe seen;
        bool moved = true;
        const bool found = WaitFor(
            [&] {
                for (const int step : {3, 0})
                    moved = moved && m_X.movePointer(m_Weston->window(), (left + x + step) * output.scale,
                                                     (top + point.y + step) * output.scale);
                return !moved || WaitFor([&] { return FindProbeLine(probe.output(), x, point.y, seen); }, 0.25);
            },
            FrameSeconds);
        ASSERT_TRUE(moved) << "XTest could not move the pointer over weston's output window";
        ASSERT_TRUE(found) << "the probe never saw the cursor there; it printed:\n" << probe.output();
        constexpr float Tolerance = 1e-3f;
        EXPECT_NEAR(seen.windowX, point.windowX, Tolerance);
        EXPECT_NEAR(seen.windowY, point.windowY, Tolerance);
        EXPECT_NEAR(seen.canvasX, point.canvasX, Tolerance);
        EXPECT_NEAR(seen.canvasY, point.canvasY, Tolerance);
    }

    // A right click ends the probe: the engine shuts down cleanly on Wayland too. The button is
    // held until then: a press and release read in one event poll leave no trace in its state.
    ASSERT_TRUE(m_X.pressButton(3));
    const bool ended = probe.wait(StartSeconds);
    ASSERT_TRUE(m_X.releaseButton(3));
    ASSERT_TRUE(ended) << "the probe did not end on the right click";
    EXPECT_EQ(probe.exitStatus(), 0) << probe.errors();
    EXPECT_EQ(probe.output().find("ERROR::"), std::string::npos) << probe.output();
    EXPECT_EQ(probe.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, EngineCursorInWeston,
                         ::testing::Values(Output{1, true}, Output{2, true}, Output{2, true, 600},
                                           Output{2, true, 536, true}),
                         [](const ::testing::TestParamInfo<Output>& info) { return Describe(info.param); });
