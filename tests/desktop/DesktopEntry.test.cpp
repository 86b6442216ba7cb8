// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The installed desktop entry as a desktop starts it: the Exec line read from the entry, its
// field codes expanded and its quoting undone as the desktop entry format says, run on a program
// image and without one, in a real X server. The install prefix has a space in its name, so the
// entry's quoting and the launcher's are both exercised.

#include "ChildProcess.h"
#include "GlSupport.h"
#include "ScratchDirectory.h"
#include "XInput.h"
#include "XWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using JXTest::ChildProcess;

    // Sanitizer builds start and run several times slower; these leave room for that.
    constexpr double StartSeconds = 20;
    constexpr double FrameSeconds = 10;

    const std::string Prefix = CHIP8_RUNTIME_PREFIX;
    const std::string EntryPath = Prefix + "/share/applications/" CHIP8_APP_ID ".desktop";

    // The value of `key` in the entry's [Desktop Entry] group, escapes of the string type undone
    // (\s \n \t \r \\); empty when the key is missing.
    std::string EntryValue(const std::string& key)
    {
        std::ifstream file(EntryPath);
        std::string line;
        bool inGroup = false;
        while (std::getline(file, line))
        {
            if (!line.empty() && line[0] == '[')
                inGroup = line == "[Desktop Entry]";
            else if (inGroup && line.compare(0, key.size() + 1, key + "=") == 0)
            {
                std::string value;
                for (std::size_t i = key.size() + 1; i < line.size(); ++i)
                {
                    if (line[i] != '\\' || i + 1 == line.size())
                    {
                        value += line[i];
                        continue;
                    }
                    const char escaped = line[++i];
                    const std::string from = "sntr", to = " \n\t\r";
                    const std::size_t at = from.find(escaped);
                    value += at == std::string::npos ? escaped : to[at];
                }
                return value;
            }
        }
        return "";
    }

    // The command a launcher runs for `exec` opened on `file` (none when empty): words split at
    // spaces outside double quotes, inside which a backslash escapes the next character; %f, %F,
    // %u and %U become the file or nothing, %% becomes %. Other field codes fail the test.
    std::vector<std::string> ExpandExec(const std::string& exec, const std::string& file)
    {
        std::vector<std::string> words;
        std::string word;
        bool inWord = false, quoted = false;
        for (std::size_t i = 0; i < exec.size(); ++i)
        {
            const char c = exec[i];
            if (c == ' ' && !quoted)
            {
                if (inWord)
                    words.push_back(word);
                word.clear();
                inWord = false;
                continue;
            }
            inWord = true;
            if (c == '"')
                quoted = !quoted;
            else if (quoted && c == '\\' && i + 1 < exec.size())
                word += exec[++i];
            else
                word += c;
        }
        if (inWord)
            words.push_back(word);
        EXPECT_FALSE(quoted) << "unbalanced quotes in Exec=" << exec;

        std::vector<std::string> command;
        for (const std::string& w : words)
        {
            if (w == "%f" || w == "%F" || w == "%u" || w == "%U")
            {
                if (!file.empty())
                    command.push_back(file);
                continue;
            }
            std::string expanded;
            for (std::size_t i = 0; i < w.size(); ++i)
            {
                if (w[i] != '%')
                    expanded += w[i];
                else if (i + 1 < w.size() && w[i + 1] == '%')
                    expanded += w[++i];
                else
                    ADD_FAILURE() << "field code the test does not expand in Exec=" << exec;
            }
            command.push_back(expanded);
        }
        return command;
    }

    // The arguments a running process was started with.
    std::vector<std::string> CommandLine(pid_t pid)
    {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(file, argument, '\0'))
            arguments.push_back(argument);
        return arguments;
    }

    // A cell of the 64 x 32 display, lit or dark, as the 512 x 256 window shows it.
    struct Cell
    {
        int x, y;
        bool lit;
    };

    // Waits until the window shows each of `cells` at the centre of its 8 x 8 square.
    ::testing::AssertionResult Shows(unsigned long window, const std::vector<Cell>& cells)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(FrameSeconds);
        std::string wrong;
        do
        {
            const JXTest::WindowImage image = JXTest::CaptureWindow(window);
            std::ostringstream mismatches;
            if (image.width != 512 || image.height != 256)
                mismatches << " the window is " << image.width << " x " << image.height << ";";
            else
                for (const Cell& cell : cells)
                    if ((image.at(cell.x * 8 + 4, cell.y * 8 + 4) == 0xFFFFFF) != cell.lit)
                        mismatches << " (" << cell.x << ", " << cell.y << ") is not " << (cell.lit ? "lit" : "dark")
                                   << ";";
            wrong = mismatches.str();
            if (wrong.empty())
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return ::testing::AssertionFailure() << "cells:" << wrong;
    }

    class DesktopEntry : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
            ASSERT_TRUE(m_Input.isOpen()) << "cannot reach the X server named by DISPLAY";
            m_Exec = EntryValue("Exec");
            ASSERT_NE(m_Exec, "") << "no Exec line in " << EntryPath;
        }

        // Runs the entry's command as a launcher does when opened on `file` (none when empty),
        // expects the emulator itself (the launcher replaced by it) on `image`, and returns its window.
        unsigned long launch(const std::string& file, const std::string& image)
        {
            const std::vector<std::string> command = ExpandExec(m_Exec, file);
            if (command.empty())
                return 0;
            m_App = std::make_unique<ChildProcess>(command[0],
                                                   std::vector<std::string>(command.begin() + 1, command.end()));
            const unsigned long window = m_Input.findWindow("Chip8", StartSeconds);
            EXPECT_NE(window, 0ul) << "no window titled Chip8 appeared; errors:\n" << m_App->errors();
            EXPECT_EQ(CommandLine(m_App->pid()), (std::vector<std::string>{Prefix + "/bin/chip8", image}));
            return window;
        }

        // The trace went nowhere while the machine ran, and closing the window ends it cleanly.
        void expectNoOutputAndCleanClose(unsigned long window)
        {
            // The machine traces three lines per instruction: a moment is megabytes.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(m_App->outputSize(), 0u) << m_App->output().substr(0, 200);
            ASSERT_TRUE(JXTest::RequestClose(window));
            ASSERT_TRUE(m_App->wait(StartSeconds)) << "the emulator did not end after the close request";
            EXPECT_EQ(m_App->exitStatus(), 0);
            EXPECT_EQ(m_App->outputSize(), 0u);
            EXPECT_EQ(m_App->errors(), "");
        }

        JXTest::XInput m_Input;
        std::string m_Exec;
        std::unique_ptr<ChildProcess> m_App;
    };
}

TEST_F(DesktopEntry, RunsTheProgramImageItIsOpenedOn)
{
    // A name a shell would split, as file managers pass them.
    JXTest::ScratchDirectory scratch("chip8-desktop");
    const std::string image = scratch.write("my game.ch8", JXTest::ReadWholeFile(PATTERN_PROGRAM));

    const unsigned long window = launch(image, image);
    ASSERT_NE(window, 0ul);
    // The pattern program's two corner blocks, and a cell it leaves dark.
    EXPECT_TRUE(Shows(window, {{0, 0, true}, {63, 31, true}, {30, 20, false}}));
    expectNoOutputAndCleanClose(window);
}

TEST_F(DesktopEntry, ShowsTheDemoWhenStartedWithoutAFile)
{
    const unsigned long window = launch("", Prefix + "/share/chip8/demo.ch8");
    ASSERT_NE(window, 0ul);
    // The demo's glyph 0 starts at (2, 1); the corner stays dark.
    EXPECT_TRUE(Shows(window, {{2, 1, true}, {0, 0, false}}));
    expectNoOutputAndCleanClose(window);
}
