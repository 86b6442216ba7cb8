// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The emulator as a user meets it: the real binary in a real X server, keys sent to its
// window, the window read back as pixels, standard output and the exit status compared.

#include "ChildProcess.h"
#include "GlSupport.h"
#include "ScratchDirectory.h"
#include "StdoutCapture.h"
#include "Surroundings.h"
#include "XInput.h"
#include "XWindow.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using JXTest::ChildProcess;
    using JXTest::LogLine;
    using JXTest::ScratchDirectory;
    using JXTest::WindowImage;

    // Sanitizer builds start and run several times slower; these leave room for that.
    constexpr double StartSeconds = 20;
    constexpr double FrameSeconds = 10;

    constexpr int CellSize = 8; // a 64 x 32 display in a 512 x 256 window
    constexpr std::uint32_t White = 0xFFFFFF;
    constexpr std::uint32_t Black = 0x000000;

    const std::string StartLine = LogLine("INFO", "Application", "Starting Loop...");
    const std::string ShutdownLine = LogLine("INFO", "Application", "Shutting down application...");

    std::string Program(const std::string& name)
    {
        return std::string(E2E_PROGRAM_DIR) + "/" + name + ".ch8";
    }

    // A 64 x 32 frame buffer as the machine would hold it.
    struct Cells
    {
        std::array<bool, 64 * 32> lit{};

        void light(int x, int y) { lit[static_cast<std::size_t>(y) * 64 + x] = true; }
        bool at(int x, int y) const { return lit[static_cast<std::size_t>(y) * 64 + x]; }

        // Lights the cells of a sprite whose rows are given top first.
        void sprite(int x, int y, const std::vector<unsigned char>& rows)
        {
            for (std::size_t row = 0; row < rows.size(); ++row)
                for (int column = 0; column < 8; ++column)
                    if (rows[row] & (0x80 >> column) && x + column < 64 && y + static_cast<int>(row) < 32)
                        light(x + column, y + static_cast<int>(row));
        }
    };

    const std::vector<unsigned char> Glyphs[16] = {
        {0xF0, 0x90, 0x90, 0x90, 0xF0}, {0x20, 0x60, 0x20, 0x20, 0x70}, {0xF0, 0x10, 0xF0, 0x80, 0xF0},
        {0xF0, 0x10, 0xF0, 0x10, 0xF0}, {0x90, 0x90, 0xF0, 0x10, 0x10}, {0xF0, 0x80, 0xF0, 0x10, 0xF0},
        {0xF0, 0x80, 0xF0, 0x90, 0xF0}, {0xF0, 0x10, 0x20, 0x40, 0x40}, {0xF0, 0x90, 0xF0, 0x90, 0xF0},
        {0xF0, 0x90, 0xF0, 0x10, 0xF0}, {0xF0, 0x90, 0xF0, 0x90, 0x90}, {0xE0, 0x90, 0xE0, 0x90, 0xE0},
        {0xF0, 0x80, 0x80, 0x80, 0xF0}, {0xE0, 0x90, 0x90, 0x90, 0xE0}, {0xF0, 0x80, 0xF0, 0x80, 0xF0},
        {0xF0, 0x80, 0xF0, 0x80, 0x80},
    };

    // Pixels of the window that differ from `cells` shown as white 8 x 8 squares on black;
    // -1 when the window is not 512 x 256.
    long Mismatches(const WindowImage& image, const Cells& cells)
    {
        if (image.width != 64 * CellSize || image.height != 32 * CellSize)
            return -1;
        long count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                count += image.at(x, y) != (cells.at(x / CellSize, y / CellSize) ? White : Black);
        return count;
    }

    // What the "pattern" program draws: full 8 x 8 blocks in two corners and the glyph A.
    Cells PatternCells()
    {
        Cells cells;
        cells.sprite(0, 0, std::vector<unsigned char>(8, 0xFF));
        cells.sprite(60, 28, std::vector<unsigned char>(8, 0xFF));
        cells.sprite(20, 10, Glyphs[0xA]);
        return cells;
    }

    // Waits until the window shows exactly `cells`; on failure saves what it showed.
    ::testing::AssertionResult Shows(unsigned long window, const Cells& cells, const std::string& name)
    {
        if (window == 0)
            return ::testing::AssertionFailure() << "there is no window to look at";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(FrameSeconds);
        WindowImage image;
        long mismatches = -1;
        do
        {
            image = JXTest::CaptureWindow(window);
            mismatches = Mismatches(image, cells);
            if (mismatches == 0)
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);

        const std::string path = "/tmp/chip8-e2e-" + name + ".ppm";
        JXTest::SavePpm(image, path);
        return ::testing::AssertionFailure() << "the window (" << image.width << " x " << image.height << ") shows "
                                             << mismatches << " wrong pixels; saved as " << path;
    }

    // Counts the occurrences of `text` in `haystack`.
    std::size_t Count(const std::string& haystack, const std::string& text)
    {
        std::size_t count = 0;
        for (std::size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + 1))
            ++count;
        return count;
    }

    // The lines of `output` with an engine error in them, each with its newline.
    std::string ErrorLines(const std::string& output)
    {
        std::string lines;
        for (std::size_t at = output.find("ERROR::"); at != std::string::npos; at = output.find("ERROR::", at))
        {
            const std::size_t newline = output.rfind('\n', at);
            const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
            const std::size_t end = std::min(output.find('\n', at), output.size() - 1);
            lines += output.substr(begin, end - begin + 1);
            at = end + 1;
        }
        return lines;
    }

    // Whether `output` is what the "idle" program gives when it ends by the shutdown: the
    // start-up, then whole cycles only (its jump's three lines each), then the shutdown line and
    // the engine's teardown, every line ended. A line lost, cut or spliced into another shows.
    ::testing::AssertionResult IsWholeIdleTrace(const std::string& output)
    {
        static const std::string Cycle =
            "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 512\nCurrent OPCODE: 0x1200\n";
        const std::size_t start = output.find(StartLine);
        if (start == std::string::npos)
            return ::testing::AssertionFailure() << "no start line";
        std::size_t at = start + StartLine.size();
        std::size_t cycles = 0;
        while (output.compare(at, Cycle.size(), Cycle) == 0)
        {
            at += Cycle.size();
            ++cycles;
        }
        if (output.compare(at, ShutdownLine.size(), ShutdownLine) != 0)
            return ::testing::AssertionFailure() << "after " << cycles << " whole cycles comes\n"
                                                 << output.substr(at, 200);
        const std::string teardown = output.substr(at + ShutdownLine.size());
        if (teardown.find("Emulation Cycle") != std::string::npos || (!teardown.empty() && teardown.back() != '\n'))
            return ::testing::AssertionFailure() << "the teardown after the shutdown line is\n" << teardown;
        return ::testing::AssertionSuccess() << cycles << " whole cycles";
    }

    class Chip8App : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
            ASSERT_TRUE(m_Input.isOpen()) << "cannot reach the X server named by DISPLAY with XTest";
        }

        // Starts the emulator and waits for its window and its first trace line.
        unsigned long start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
        {
            m_App = std::make_unique<ChildProcess>(CHIP8_BINARY, arguments, environment);
            // An emulator that ended (no GL 3.3 context, say) opens nothing: no use waiting for it.
            const unsigned long window = m_Input.findWindow("Chip8", StartSeconds, [this] { return m_App->running(); });
            EXPECT_NE(window, 0ul) << "no window titled Chip8 appeared: " << m_App->describe();
            EXPECT_TRUE(m_App->waitForOutput(StartLine, StartSeconds)) << m_App->describe();
            return window;
        }

        // Closes the window as a window manager would and expects a clean exit. Returns the
        // whole standard output, read once.
        std::string closeAndExpectCleanExit(unsigned long window)
        {
            std::optional<std::string> output;
            closeAndCheckExit(window, output);
            return output ? *output : m_App->output();
        }

        // Output size now and again after `milliseconds`: equal while the machine is paused.
        std::pair<std::size_t, std::size_t> outputGrowth(int milliseconds)
        {
            const std::size_t before = m_App->outputSize();
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            return {before, m_App->outputSize()};
        }

        void tap(JXTest::XInput::KeySym key)
        {
            ASSERT_TRUE(m_Input.pressKey(key));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_TRUE(m_Input.releaseKey(key));
        }

        JXTest::XInput m_Input;
        std::unique_ptr<ChildProcess> m_App;

    private:
        // The checks of closeAndExpectCleanExit; `output` is filled once the emulator ended.
        void closeAndCheckExit(unsigned long window, std::optional<std::string>& output)
        {
            ASSERT_TRUE(JXTest::RequestClose(window));
            ASSERT_TRUE(m_App->wait(StartSeconds)) << "the emulator did not end after the close request";
            EXPECT_EQ(m_App->exitStatus(), 0) << m_App->describe();
            output = m_App->output();
            EXPECT_NE(output->find(ShutdownLine), std::string::npos);
            // GLFW reports nothing on a normal run: every error it reports is logged.
            EXPECT_EQ(ErrorLines(*output), "");
            EXPECT_EQ(m_App->errors(), "");
        }
    };
}

TEST_F(Chip8App, ShowsTheFrameBufferTheProgramDrew)
{
    const unsigned long window = start({Program("pattern")});
    EXPECT_TRUE(Shows(window, PatternCells(), "pattern"));

    const std::string output = closeAndExpectCleanExit(window);
    // Engine start-up lines, the loop, the program's trace from 0x200, the shutdown.
    EXPECT_LT(output.find(StartLine),
              output.find("Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 512\nCurrent OPCODE: 0xA2"));
    EXPECT_LT(output.find(StartLine), output.find(ShutdownLine));
}

TEST_F(Chip8App, KeyboardBlockDrivesTheKeypad)
{
    const unsigned long window = start({Program("keys")});
    ASSERT_TRUE(m_Input.focus(window));

    // 1 2 3 4 / Q W E R / A S D F / Z X C V are keypad 0 to F.
    const JXTest::XInput::KeySym keys[16] = {XK_1, XK_2, XK_3, XK_4, XK_q, XK_w, XK_e, XK_r,
                                             XK_a, XK_s, XK_d, XK_f, XK_z, XK_x, XK_c, XK_v};
    for (int key = 0; key < 16; ++key)
    {
        SCOPED_TRACE("keypad key " + std::to_string(key));
        Cells expected;
        expected.sprite(30, 13, Glyphs[key]);
        ASSERT_TRUE(m_Input.pressKey(keys[key]));
        EXPECT_TRUE(Shows(window, expected, "key-" + std::to_string(key)));
        ASSERT_TRUE(m_Input.releaseKey(keys[key]));
        // The last frame drawn while the key was down stays.
        EXPECT_TRUE(Shows(window, expected, "key-released-" + std::to_string(key)));
    }
    closeAndExpectCleanExit(window);
}

TEST_F(Chip8App, SpaceBarPausesAndResumesTheMachine)
{
    const unsigned long window = start({Program("idle")});
    ASSERT_TRUE(m_Input.focus(window));

    auto [runningBefore, runningAfter] = outputGrowth(300);
    EXPECT_GT(runningAfter, runningBefore) << "the machine should be tracing instructions";

    tap(XK_space);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto [pausedBefore, pausedAfter] = outputGrowth(500);
    EXPECT_EQ(pausedAfter, pausedBefore) << "no trace lines while paused";

    // Holding the space bar toggles once: the machine runs again and keeps running.
    ASSERT_TRUE(m_Input.pressKey(XK_space));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto [heldBefore, heldAfter] = outputGrowth(500);
    EXPECT_GT(heldAfter, heldBefore) << "the machine should run again while the key is held";
    ASSERT_TRUE(m_Input.releaseKey(XK_space));
    // The emulator reads the key's state once a loop: a release and a press it takes in with
    // the same event poll look like a key never let go. A finger is never that quick.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    tap(XK_space);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto [againBefore, againAfter] = outputGrowth(500);
    EXPECT_EQ(againAfter, againBefore) << "a second press pauses again";

    // The trace of a jump to itself, repeated: nothing else ran.
    const std::string output = closeAndExpectCleanExit(window);
    EXPECT_EQ(Count(output, "Current OPCODE: 0x1200\n"), Count(output, "Starting Emulation Cycle...\n"));
}

TEST_F(Chip8App, ClosingTheWindowEndsTheProgramWithStatusZero)
{
    const unsigned long window = start({Program("idle")});
    // The shutdown line ends the program's own output; only the engine's teardown follows it.
    const std::string output = closeAndExpectCleanExit(window);
    const std::string tail = output.substr(output.find(ShutdownLine) + ShutdownLine.size());
    EXPECT_EQ(tail.find("Starting Emulation Cycle"), std::string::npos);
}

TEST_F(Chip8App, DrawsThousandsOfFramesAndShutsDownCleanly)
{
    // A program that draws on every other instruction; under the sanitizers this run is also
    // the leak check of the whole program: LeakSanitizer fails the exit status.
    const unsigned long window = start({Program("animate")});
    const std::string draw = "Current OPCODE: 0xD014\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Count(m_App->output(), draw) < 3000 && m_App->running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GE(Count(m_App->output(), draw), 3000u);
    closeAndExpectCleanExit(window);
}

namespace
{
    // The value of `name`="..." in the first element of `tag` in `svg`; empty when absent.
    std::string SvgAttribute(const std::string& svg, const std::string& tag, const std::string& name)
    {
        const std::size_t element = svg.find("<" + tag + " ");
        if (element == std::string::npos)
            return "";
        const std::size_t end = svg.find('>', element);
        const std::size_t at = svg.find(" " + name + "=\"", element);
        if (at == std::string::npos || at > end)
            return "";
        const std::size_t value = at + name.size() + 3;
        return svg.substr(value, svg.find('"', value) - value);
    }

    // The application icon's SVG as 16 x 16 cells, rows from the top: true where its white path
    // covers a cell's centre by the even-odd rule. The path is made of subpaths of M (absolute),
    // h and v (relative) and z, all in whole cells, which is all this rasterizer reads; anything
    // else in it leaves `error` set.
    std::array<std::array<bool, 16>, 16> IconCells(const std::string& svg, std::string& error)
    {
        std::array<std::array<bool, 16>, 16> cells{};
        if (SvgAttribute(svg, "svg", "viewBox") != "0 0 16 16" || SvgAttribute(svg, "rect", "fill") != "#000000" ||
            SvgAttribute(svg, "path", "fill") != "#ffffff" || SvgAttribute(svg, "path", "fill-rule") != "evenodd")
        {
            error = "not a white even-odd path on black in a 16 x 16 view";
            return cells;
        }
        // The vertical edges as (x, from y, to y): a cell's centre lies inside when an odd number
        // of them lie to its left and span its row.
        struct Edge
        {
            int x;
            int top;
            int bottom;
        };
        std::vector<Edge> edges;
        std::istringstream path(SvgAttribute(svg, "path", "d"));
        int x = 0;
        int y = 0;
        int startX = 0;
        int startY = 0;
        const auto lineTo = [&](int toX, int toY) {
            if (toX == x && toY != y)
                edges.push_back({x, std::min(y, toY), std::max(y, toY)});
            x = toX;
            y = toY;
        };
        char command = 0;
        while (path >> command)
        {
            int value = 0;
            if (command == 'M' && path >> startX && path.ignore(1) && path >> startY)
                x = startX, y = startY;
            else if (command == 'h' && path >> value)
                lineTo(x + value, y);
            else if (command == 'v' && path >> value)
                lineTo(x, y + value);
            else if (command == 'z' && (x == startX || y == startY))
                lineTo(startX, startY);
            else
            {
                error = std::string("cannot read the path at '") + command + "'";
                return cells;
            }
        }
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column)
            {
                int crossings = 0;
                for (const Edge& edge : edges)
                    crossings += edge.x <= column && edge.top <= row && row < edge.bottom;
                cells[row][column] = crossings % 2 == 1;
            }
        return cells;
    }
}

// The window carries the application's icon as the desktop files draw it (the hicolor icons
// come from the same SVG), at 16, 32 and 48 pixels, each pixel of the SVG's grid a square of
// whole pixels; and the desktop entry's ID as its class, which docks match the entry by.
TEST_F(Chip8App, WindowHasTheApplicationsIconAndClass)
{
    const unsigned long window = start({Program("idle")});
    EXPECT_EQ(JXTest::ReadClass(window), std::make_pair(std::string(CHIP8_APP_ID), std::string(CHIP8_APP_ID)));

    std::string error;
    const auto cells = IconCells(JXTest::ReadWholeFile(CHIP8_ICON_SVG), error);
    ASSERT_EQ(error, "") << CHIP8_ICON_SVG;
    const std::vector<JXTest::WindowIcon> icons = JXTest::ReadIcons(window);
    ASSERT_EQ(icons.size(), 3u);
    for (std::size_t i = 0; i < icons.size(); ++i)
    {
        const int size = 16 * static_cast<int>(i + 1);
        SCOPED_TRACE(size);
        ASSERT_EQ(icons[i].width, size);
        ASSERT_EQ(icons[i].height, size);
        const int cell = size / 16;
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                wrong += icons[i].at(x, y) != (cells[y / cell][x / cell] ? 0xFFFFFFFFu : 0xFF000000u);
        EXPECT_EQ(wrong, 0) << "pixels that differ from the SVG";
    }
    closeAndExpectCleanExit(window);
}

TEST_F(Chip8App, OpensOnX11WhenAWaylandDisplayIsNamedToo)
{
    // As on a Wayland desktop with XWayland: both displays are named, and the one that cannot
    // be reached must not be tried (it would complain on standard error).
    const unsigned long window =
        start({Program("idle")}, {"WAYLAND_DISPLAY=chip8-no-such-wayland-display", "XDG_RUNTIME_DIR"});
    ASSERT_NE(window, 0ul);
    closeAndExpectCleanExit(window);
}

// Where no window can be made, GLFW's reason stands before the engine's line, and the status is
// 1 with nothing on standard error: no leak report of the sanitized build either.
TEST(Chip8AppWithoutWindow, SaysWhyAndExitsWithOne)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> environment;
        const char* reason;
    };
    const Case cases[] = {
        {"no display", {"DISPLAY", "WAYLAND_DISPLAY"}, "X11: The DISPLAY environment variable is missing"},
        {"no server on the display", {"DISPLAY=:4321", "WAYLAND_DISPLAY"}, "X11: Failed to open display :4321"},
        // A driver without OpenGL 3.3, as Mesa pretends to be when told to.
        {"no OpenGL 3.3", {"MESA_GL_VERSION_OVERRIDE=3.2"}, "GLX: Failed to create context: GLXBadFBConfig"},
    };
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChildProcess app(CHIP8_BINARY, {Program("pattern")}, c.environment);
        ASSERT_TRUE(app.wait(StartSeconds));
        EXPECT_EQ(app.exitStatus(), 1);
        EXPECT_EQ(JXTest::WithoutGlfwErrorCodes(app.output()),
                  JXTest::GlfwErrorLine(c.reason) + LogLine("ERROR", "Context", "Failed to create GLFW window"));
        EXPECT_EQ(app.errors(), "");
    }
}

// Started with standard descriptors closed (`chip8 game.ch8 >&-`, as a launcher or a service
// manager may), it runs and ends as with them open: each closed one is /dev/null, never a file
// the program opens later, such as its X connection.
TEST_F(Chip8App, RunsAsUsualWithStandardDescriptorsClosed)
{
    const std::vector<std::vector<int>> combinations = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : combinations)
    {
        const std::string redirections = JXTest::Closing(closed);
        SCOPED_TRACE(redirections);
        m_App = std::make_unique<ChildProcess>("/bin/sh",
                                               JXTest::ThroughShell(redirections, CHIP8_BINARY, {Program("pattern")}));
        const unsigned long window = m_Input.findWindow("Chip8", StartSeconds);
        ASSERT_NE(window, 0ul) << "no window titled Chip8 appeared";
        EXPECT_TRUE(Shows(window, PatternCells(), "closed-descriptors"));
        for (const int descriptor : closed)
            EXPECT_EQ(JXTest::DescriptorTarget(m_App->pid(), descriptor), "/dev/null") << "descriptor " << descriptor;

        ASSERT_TRUE(JXTest::RequestClose(window));
        ASSERT_TRUE(m_App->wait(StartSeconds)) << "the emulator did not end after the close request";
        EXPECT_EQ(m_App->exitStatus(), 0);
        const auto isClosed = [&](int descriptor) {
            return std::find(closed.begin(), closed.end(), descriptor) != closed.end();
        };
        if (!isClosed(1))
        {
            const std::string output = m_App->output();
            EXPECT_LT(output.find(StartLine), output.find(ShutdownLine));
            EXPECT_NE(output.find(ShutdownLine), std::string::npos);
        }
        if (!isClosed(2))
        {
            EXPECT_EQ(m_App->errors(), "");
        }
    }
}

// Ctrl-C in the terminal, kill and a closed terminal end the emulator as closing its window
// does: the running instruction completes, the shutdown is logged, the trace is written whole;
// then the status tells the shell which signal it was (128 + its number).
TEST_F(Chip8App, StopSignalsEndItAsClosingTheWindowDoes)
{
    JXTest::UseDefaultStopSignals();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(strsignal(signal));
        start({Program("idle")});
        ASSERT_TRUE(m_App->waitForOutput("Current OPCODE: 0x1200\n", StartSeconds));
        ASSERT_TRUE(JXTest::SendSignal(m_App->pid(), signal));
        ASSERT_TRUE(m_App->wait(StartSeconds)) << "the emulator did not end after the signal";
        EXPECT_EQ(m_App->exitStatus(), 128 + signal) << m_App->errors();
        EXPECT_TRUE(IsWholeIdleTrace(m_App->output()));
        EXPECT_EQ(m_App->errors(), "");
    }
}

// Under nohup (SIGHUP ignored) a closed terminal leaves it running: what was ignored at its
// start stays ignored.
TEST_F(Chip8App, LeavesAnIgnoredStopSignalIgnored)
{
    JXTest::UseDefaultStopSignals();
    std::signal(SIGHUP, SIG_IGN);
    const unsigned long window = start({Program("idle")});
    JXTest::UseDefaultStopSignals();
    ASSERT_TRUE(JXTest::SendSignal(m_App->pid(), SIGHUP));
    EXPECT_FALSE(m_App->wait(1)) << "SIGHUP ended it";
    closeAndExpectCleanExit(window);
}

// The emulator on "idle" with its standard output into a pipe (a FIFO) that the test reads only
// when it wants: the trace fills the pipe and the emulator waits in a write; then SIGTERM.
class Chip8AppTrace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
        JXTest::UseDefaultStopSignals();
        const std::string fifo = m_Scratch.path("trace");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Open before the writer, which waits for a reader to open its end.
        m_Reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(m_Reader, 0);
        m_App = std::make_unique<ChildProcess>(
            "/bin/sh", JXTest::ThroughShell("> \"$CHIP8_TRACE\"", CHIP8_BINARY, {Program("idle")}),
            std::vector<std::string>{"CHIP8_TRACE=" + fifo});
        ASSERT_TRUE(waitUntilFull());
        ASSERT_TRUE(JXTest::SendSignal(m_App->pid(), SIGTERM));
        EXPECT_FALSE(m_App->wait(0.5)) << "it should wait for its reader to make room for its trace";
    }

    void TearDown() override
    {
        if (m_Reader >= 0)
            close(m_Reader);
    }

    // Reads everything until the emulator closes its end.
    std::string readToTheEnd()
    {
        fcntl(m_Reader, F_SETFL, 0);
        std::string text;
        char buffer[65536];
        for (;;)
        {
            const ssize_t count = read(m_Reader, buffer, sizeof buffer);
            if (count > 0)
                text.append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || errno != EINTR)
                return text;
        }
    }

    std::unique_ptr<ChildProcess> m_App;

private:
    // Waits until the pipe holds most of its capacity and no more comes: the emulator waits.
    ::testing::AssertionResult waitUntilFull()
    {
        const int capacity = fcntl(m_Reader, F_GETPIPE_SZ);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(StartSeconds);
        int held = -1;
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            int now = 0;
            ioctl(m_Reader, FIONREAD, &now);
            if (now == held && now >= capacity / 2)
                return ::testing::AssertionSuccess();
            if (!m_App->running() || std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "the pipe holds " << now << " of " << capacity << " bytes";
            held = now;
        }
    }

    ScratchDirectory m_Scratch{"chip8-e2e"};
    int m_Reader = -1;
};

// Where the trace's reader stops reading, the emulator waits for it, through a signal too:
// once the reader goes on, the whole trace arrives, without a line dropped.
TEST_F(Chip8AppTrace, WaitsForAStalledReaderAndLosesNoLine)
{
    const std::string trace = readToTheEnd();
    ASSERT_TRUE(m_App->wait(StartSeconds));
    EXPECT_EQ(m_App->exitStatus(), 128 + SIGTERM) << m_App->errors();
    EXPECT_TRUE(IsWholeIdleTrace(trace));
    EXPECT_EQ(m_App->errors(), "");
}

// A second signal does not wait: whoever sends it wants the program gone, shutdown or not.
TEST_F(Chip8AppTrace, SecondSignalEndsItAtOnce)
{
    ASSERT_TRUE(JXTest::SendSignal(m_App->pid(), SIGINT));
    ASSERT_TRUE(m_App->wait(5)) << "the second signal did not end it";
    EXPECT_EQ(m_App->exitStatus(), 128 + SIGINT);
}

// Programs that cannot be loaded: the reason is printed, no instruction runs, and the program
// ends with status 1 after the same shutdown as a closed window.
struct RefusedProgram
{
    const char* name;
    // Makes the file (or whatever the path names) and returns the arguments to pass.
    std::vector<std::string> (*make)(const ScratchDirectory& scratch);
    // The line printed about it, with "%s" standing for `shown`, or for the first argument.
    const char* line;
    const char* shown = nullptr;
    // Runs chip8 through this program (its arguments first), empty for none.
    std::vector<std::string> (*through)() = nullptr;
};

const RefusedProgram RefusedPrograms[] = {
    {"MissingPath", [](const ScratchDirectory& s) { return std::vector<std::string>{s.path("missing.ch8")}; },
     "Failed to open ROM from path: %s\n"},
    {"Directory",
     [](const ScratchDirectory& s) {
         mkdir(s.path("folder.ch8").c_str(), 0700);
         return std::vector<std::string>{s.path("folder.ch8")};
     },
     "Failed to open ROM from path: %s\n"},
    {"Fifo",
     [](const ScratchDirectory& s) {
         mkfifo(s.path("pipe.ch8").c_str(), 0600);
         return std::vector<std::string>{s.path("pipe.ch8")};
     },
     "Failed to open ROM from path: %s\n"},
    // Root reads any file: without the capabilities that let it, mode 0000 holds for root too.
    {"Unreadable",
     [](const ScratchDirectory& s) {
         const std::string path = s.write("locked.ch8", "\x12\x00");
         chmod(path.c_str(), 0);
         return std::vector<std::string>{path};
     },
     "Failed to open ROM from path: %s\n", nullptr,
     [] {
         return geteuid() == 0 ? std::vector<std::string>{"/usr/bin/setpriv",
                                                          "--bounding-set=-dac_override,-dac_read_search", "--"}
                               : std::vector<std::string>{};
     }},
    {"WholeProgramArea",
     [](const ScratchDirectory& s) { return std::vector<std::string>{s.write("big.ch8", std::string(3584, '\x12'))}; },
     "ROM too large to fit in memory\n"},
    // A name that would clear the terminal and split the line, shown escaped.
    {"ControlCharactersInTheName",
     [](const ScratchDirectory& s) { return std::vector<std::string>{s.path("clear\x1b[2J\nme.ch8")}; },
     "Failed to open ROM from path: %s\n", "clear\\x1b[2J\\x0ame.ch8"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RefusedProgram& program, std::ostream* out)
{
    *out << program.name;
}

class Chip8AppRefuses : public ::testing::TestWithParam<RefusedProgram>
{
};

TEST_P(Chip8AppRefuses, PrintsWhyAndEndsWithStatusOne)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    const RefusedProgram& refused = GetParam();
    ScratchDirectory scratch("chip8-e2e");
    const std::vector<std::string> arguments = refused.make(scratch);
    std::string program = CHIP8_BINARY;
    std::vector<std::string> command = refused.through != nullptr ? refused.through() : std::vector<std::string>{};
    if (!command.empty() && access(command.front().c_str(), X_OK) != 0)
        GTEST_SKIP() << "running as root, and without " << command.front() << " (util-linux) to drop the "
                     << "capabilities that let root read any file";
    if (!command.empty())
    {
        program = command.front();
        command.erase(command.begin());
        command.push_back(CHIP8_BINARY);
    }
    command.insert(command.end(), arguments.begin(), arguments.end());

    ChildProcess app(program, command);
    ASSERT_TRUE(app.wait(StartSeconds)) << "it should end by itself: " << app.describe();
    EXPECT_EQ(app.exitStatus(), 1) << app.describe();
    EXPECT_EQ(app.errors(), "");

    std::string expected = refused.line;
    if (const auto at = expected.find("%s"); at != std::string::npos)
        expected.replace(at, 2, refused.shown != nullptr ? scratch.path(refused.shown) : arguments.front());
    // The reason, then at once the shutdown: the loop never started.
    const std::string output = app.output();
    EXPECT_NE(output.find(expected + ShutdownLine), std::string::npos) << output;
    EXPECT_EQ(output.find(StartLine), std::string::npos);
    EXPECT_EQ(output.find("Emulation Cycle"), std::string::npos);
    // The window and its GL objects are torn down as at a close: each object linked is unlinked.
    EXPECT_GT(Count(output, "ObjectChain-> Unlinking: "), 0u);
    EXPECT_EQ(Count(output, "ObjectChain-> Unlinking: "), Count(output, "ObjectChain-> Linking in: "));
}

INSTANTIATE_TEST_SUITE_P(BadInput, Chip8AppRefuses, ::testing::ValuesIn(RefusedPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// What is not a program to load: the window opens, and the machine runs over empty memory,
// with nothing said about loading.
struct NoProgram
{
    const char* name;
    std::vector<std::string> (*make)(const ScratchDirectory& scratch);
};

const NoProgram NoPrograms[] = {
    {"NoArgument", [](const ScratchDirectory&) { return std::vector<std::string>{}; }},
    {"EmptyFile", [](const ScratchDirectory& s) { return std::vector<std::string>{s.write("empty.ch8", "")}; }},
    {"TwoArguments",
     [](const ScratchDirectory& s) {
         return std::vector<std::string>{s.write("a.ch8", "\x12\x00"), s.write("b.ch8", "\x12\x00")};
     }},
};

void PrintTo(const NoProgram& program, std::ostream* out)
{
    *out << program.name;
}

class Chip8AppWithoutProgram : public Chip8App, public ::testing::WithParamInterface<NoProgram>
{
};

TEST_P(Chip8AppWithoutProgram, RunsOverEmptyMemory)
{
    ScratchDirectory scratch("chip8-e2e");
    const unsigned long window = start(GetParam().make(scratch));
    ASSERT_TRUE(m_App->waitForOutput("Current OPCODE: 0x0000\n", StartSeconds));
    const std::string output = closeAndExpectCleanExit(window);
    const std::string startup = output.substr(0, output.find(StartLine));
    EXPECT_EQ(startup.find("ROM"), std::string::npos) << "nothing is said about loading:\n" << startup;
    // Empty memory from 0x200 on: zero words only.
    EXPECT_NE(output.find("Current PROGRAM_COUNTER: 512\nCurrent OPCODE: 0x0000\n"), std::string::npos);
    EXPECT_EQ(output.find("Current OPCODE: 0x12"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BadInput, Chip8AppWithoutProgram, ::testing::ValuesIn(NoPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chip8App, RefusesAHugeFileAtOnceWithoutLargeAllocation)
{
    ScratchDirectory scratch("chip8-e2e");
    // Peak memory of a run with an empty program, the baseline of a bare window.
    const std::string empty = scratch.write("empty.ch8", "");
    unsigned long window = start({empty});
    closeAndExpectCleanExit(window);
    const long baselineKb = m_App->peakResidentKilobytes();

    const std::string huge = scratch.path("huge.ch8");
    {
        std::ofstream(huge, std::ios::binary);
    }
    ASSERT_EQ(truncate(huge.c_str(), 8LL << 30), 0) << "cannot make an 8 GiB sparse file";
    ChildProcess refused(CHIP8_BINARY, {huge});
    ASSERT_TRUE(refused.wait(StartSeconds)) << refused.describe();
    EXPECT_EQ(refused.exitStatus(), 1);
    EXPECT_NE(refused.output().find("ROM too large to fit in memory\n" + ShutdownLine), std::string::npos);
    EXPECT_LT(refused.peakResidentKilobytes(), baselineKb + 32 * 1024)
        << "peak " << refused.peakResidentKilobytes() << " kB against " << baselineKb << " kB without a program";
}

TEST_F(Chip8App, LoadsAProgramWhosePathHasSpacesAndNonAsciiCharacters)
{
    ScratchDirectory scratch("chip8-e2e");
    const std::string path = scratch.path("mes programmes \xC3\xA9t\xC3\xA9 \xE7\xA8\x8B\xE5\xBA\x8F.ch8");
    std::ifstream source(Program("pattern"), std::ios::binary);
    std::ofstream(path, std::ios::binary) << source.rdbuf();

    const unsigned long window = start({path});
    EXPECT_TRUE(Shows(window, PatternCells(), "non-ascii"));
    closeAndExpectCleanExit(window);
}
