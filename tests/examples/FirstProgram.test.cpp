// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The API reference's first program as its reader meets it: built from the copy libjx-dev
// installs, against the installed engine alone (ctest's jx_installed_examples_build does that),
// then run in a real X server, its window read back and closed as a window manager closes it.

#include "ChildProcess.h"
#include "GlSupport.h"
#include "StdoutCapture.h"
#include "XInput.h"
#include "XWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{
    using JXTest::ChildProcess;
    using JXTest::WindowImage;

    // Sanitizer builds start and run several times slower; these leave room for that.
    constexpr double StartSeconds = 20;
    constexpr double FrameSeconds = 10;

    constexpr std::uint32_t White = 0xFFFFFF;
    constexpr std::uint32_t Orange = 0xFF8C00;
    constexpr std::uint32_t ClearColour = 0x1E1E3C;

    // What the picture should hold, or why not. The window is 640 x 400 pixels for a world of
    // 16 x 10 units, 40 pixels a unit. The sprite spans (6, 3) to (10, 7), so its middle, which it
    // turns about, is pixel (320, 200); its white middle is 2 units wide in a frame 1 unit wide.
    // However far it has turned, the points up to 0.75 units from its middle are white, those
    // 1.5 units away orange (past the white square's corners, inside the frame), and the
    // window's corners show the clear colour.
    std::string Mismatch(const WindowImage& image)
    {
        if (image.width != 640 || image.height != 400)
            return "the window is " + std::to_string(image.width) + " x " + std::to_string(image.height);
        std::ostringstream why;
        const auto expect = [&](int x, int y, std::uint32_t colour) {
            if (image.at(x, y) != colour)
                why << std::hex << " (" << std::dec << x << ", " << y << ") is 0x" << std::hex << image.at(x, y)
                    << ", not 0x" << colour << ";";
        };
        for (int step = 0; step < 8; ++step)
        {
            const double angle = step * 3.14159265358979 / 4;
            for (const auto& [radius, colour] : {std::pair{0.0, White}, {30.0, White}, {60.0, Orange}})
                expect(320 + static_cast<int>(std::lround(radius * std::cos(angle))),
                       200 + static_cast<int>(std::lround(radius * std::sin(angle))), colour);
        }
        for (const auto& [x, y] : {std::pair{4, 4}, {635, 4}, {4, 395}, {635, 395}})
            expect(x, y, ClearColour);
        return why.str();
    }

    // The standard output of a clean run: the engine's log lines only, none a warning or an
    // error but the one per default library entry that creating the window always logs.
    ::testing::AssertionResult OnlyStartupWarnings(std::string output)
    {
        for (const char* entry : {"DefaultVertexArray", "DefaultTexturedShader", "DefaultColoredShader"})
        {
            const std::string line = JXTest::LogLine(
                "WARNING", "ObjectLibrary", std::string("Object ") + entry + " could not be found in the library!");
            const std::size_t at = output.find(line);
            if (at != std::string::npos)
                output.erase(at, line.size());
        }
        if (output.find("WARNING::") != std::string::npos || output.find("ERROR::") != std::string::npos)
            return ::testing::AssertionFailure() << "a warning or error was logged:\n" << output;
        return ::testing::AssertionSuccess();
    }
}

TEST(FirstProgram, ShowsItsSpriteTurningAndEndsWhenClosed)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    ASSERT_EQ(access(FIRST_PROGRAM, X_OK), 0)
        << FIRST_PROGRAM << " is missing: ctest builds it first (test jx_installed_examples_build)";
    JXTest::XInput x;
    ASSERT_TRUE(x.isOpen());

    ChildProcess program(FIRST_PROGRAM, {});
    const unsigned long window = x.findWindow("First program", StartSeconds);
    ASSERT_NE(window, 0ul) << "no window titled \"First program\" appeared; output:\n" << program.output();

    // The first picture that shows the sprite, and a later one that shows it turned further.
    WindowImage first;
    std::string why = "nothing read back";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(FrameSeconds);
    while (!why.empty() && std::chrono::steady_clock::now() < deadline)
    {
        first = JXTest::CaptureWindow(window);
        why = first.empty() ? "nothing read back" : Mismatch(first);
        if (!why.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(why, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const WindowImage later = JXTest::CaptureWindow(window);
    EXPECT_EQ(Mismatch(later), "");
    EXPECT_TRUE(later.pixels != first.pixels) << "the sprite did not turn: the main loop shows no new frames";

    ASSERT_TRUE(JXTest::RequestClose(window));
    ASSERT_TRUE(program.wait(StartSeconds)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitStatus(), 0);
    EXPECT_EQ(program.errors(), "");
    EXPECT_TRUE(OnlyStartupWarnings(program.output()));
}
