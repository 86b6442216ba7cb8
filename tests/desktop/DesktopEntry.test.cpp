// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The installed desktop entry as a desktop starts it: the Exec line read from the entry, its
// field codes expanded and its quoting undone as the desktop entry format says, run on a program
// image and without one, in a real X server. The install prefix has a space in its name, so the
// entry's quoting and the launcher's are both exercised. A stand-in notify-send on PATH records
// what the launcher would show on the desktop.

#include "ChildProcess.h"
#include "GlSupport.h"
#include "ScratchDirectory.h"
#include "StdoutCapture.h"
#include "Surroundings.h"
#include "XInput.h"
#include "XWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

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

    std::vector<std::string> CommandLine(pid_t pid);

    // The child of `parent` named `name`, once it runs; 0 if none appears within `seconds`. A
    // process in the middle of its exec has its new name but not yet its arguments: it counts
    // once it has them.
    pid_t ChildNamed(pid_t parent, const std::string& name, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do
        {
            const std::string task = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent);
            std::ifstream children(task + "/children");
            pid_t child = 0;
            while (children >> child)
            {
                std::string comm;
                std::getline(std::ifstream("/proc/" + std::to_string(child) + "/comm"), comm);
                if (comm == name && !CommandLine(child).empty())
                    return child;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return 0;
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
            // The stand-in writes each call's arguments, each ended by a NUL, and a newline.
            ASSERT_EQ(mkdir(m_Scratch.path("bin").c_str(), 0755), 0);
            const std::string standIn = m_Scratch.write("bin/notify-send",
                                                        "#!/bin/sh\n"
                                                        "printf '%s\\0' \"$@\" >>\"$NOTIFIED\"\n"
                                                        "echo >>\"$NOTIFIED\"\n");
            ASSERT_EQ(chmod(standIn.c_str(), 0755), 0);
            const char* path = std::getenv("PATH");
            m_Environment = {"PATH=" + m_Scratch.path("bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
                             "NOTIFIED=" + m_Scratch.path("notified")};
        }

        // Runs the entry's command as a launcher does when opened on `file` (none when empty),
        // with `environment` changed on top of the test's.
        bool run(const std::string& file, std::vector<std::string> environment = {})
        {
            const std::vector<std::string> command = ExpandExec(m_Exec, file);
            if (command.empty())
                return false;
            environment.insert(environment.begin(), m_Environment.begin(), m_Environment.end());
            m_App = std::make_unique<ChildProcess>(
                command[0], std::vector<std::string>(command.begin() + 1, command.end()), environment);
            return true;
        }

        // As run, and returns the emulator's process, the launcher's child, once it runs on `image`.
        pid_t start(const std::string& file, const std::string& image)
        {
            if (!run(file))
                return 0;
            const pid_t chip8 = ChildNamed(m_App->pid(), "chip8", StartSeconds);
            EXPECT_NE(chip8, 0) << "the launcher started no chip8; errors:\n" << m_App->errors();
            if (chip8 != 0)
            {
                EXPECT_EQ(CommandLine(chip8), (std::vector<std::string>{Prefix + "/bin/chip8", image}));
            }
            return chip8;
        }

        // As start, and returns the emulator's window.
        unsigned long launch(const std::string& file, const std::string& image)
        {
            if (start(file, image) == 0)
                return 0;
            const unsigned long window = m_Input.findWindow("Chip8", StartSeconds);
            EXPECT_NE(window, 0ul) << "no window titled Chip8 appeared; errors:\n" << m_App->errors();
            return window;
        }

        // The trace went nowhere while the machine ran, and closing the window ends it cleanly,
        // with nothing said in the log or on the desktop.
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
            EXPECT_EQ(notifications(), std::vector<std::vector<std::string>>{});
        }

        // The arguments of each call of the stand-in notify-send so far.
        std::vector<std::vector<std::string>> notifications() const
        {
            std::ifstream file(m_Scratch.path("notified"), std::ios::binary);
            std::vector<std::vector<std::string>> calls;
            std::string call;
            while (std::getline(file, call))
            {
                std::vector<std::string> arguments;
                std::istringstream words(call);
                std::string word;
                while (std::getline(words, word, '\0'))
                    arguments.push_back(word);
                calls.push_back(arguments);
            }
            return calls;
        }

        JXTest::XInput m_Input;
        JXTest::ScratchDirectory m_Scratch{"chip8-desktop"};
        std::string m_Exec;
        std::vector<std::string> m_Environment;
        std::unique_ptr<ChildProcess> m_App;
    };

    // The notification the launcher gives for a launch on `name` that failed with `body`.
    std::vector<std::string> Notification(const std::string& name, const std::string& body)
    {
        return {"--app-name=Chip8", "--icon=" CHIP8_APP_ID, "--", "Chip8 could not run " + name, body};
    }
}

TEST_F(DesktopEntry, RunsTheProgramImageItIsOpenedOn)
{
    // A name a shell would split, as file managers pass them.
    const std::string image = m_Scratch.write("my game.ch8", JXTest::ReadWholeFile(PATTERN_PROGRAM));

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

// A launch that fails says why in the session's log (the launcher's standard error) and on the
// desktop, naming the file; the trace goes to neither.
TEST_F(DesktopEntry, ReportsAFailedLaunchInTheLogAndOnTheDesktop)
{
    const std::string missing = m_Scratch.path("gone <&> game.ch8");
    const std::string large = m_Scratch.write("large.ch8", std::string(3584, '\x12'));
    const std::string glfwError =
        "ERROR::Context-> GLFW error 0x????????: X11: The DISPLAY environment variable is missing";
    struct Case
    {
        const char* name;
        std::string file, log, body;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {"missing file",
         missing,
         "Failed to open ROM from path: " + missing + "\n",
         "Failed to open ROM from path: " + m_Scratch.path("gone &lt;&amp;&gt; game.ch8"),
         {}},
        {"image too large", large, "ROM too large to fit in memory\n", "ROM too large to fit in memory", {}},
        {"no display",
         large,
         glfwError + "\nERROR::Context-> Failed to create GLFW window\n",
         "ERROR::Context-&gt; GLFW error 0x????????: X11: The DISPLAY environment variable is missing",
         {"DISPLAY", "WAYLAND_DISPLAY"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::remove(m_Scratch.path("notified").c_str());
        ASSERT_TRUE(run(c.file, c.environment));
        ASSERT_TRUE(m_App->wait(StartSeconds)) << "the launch should end by itself";
        EXPECT_EQ(m_App->exitStatus(), 1);
        EXPECT_EQ(m_App->outputSize(), 0u);
        EXPECT_EQ(JXTest::WithoutGlfwErrorCodes(m_App->errors()), c.log);
        std::vector<std::vector<std::string>> calls = notifications();
        for (auto& call : calls)
            for (auto& argument : call)
                argument = JXTest::WithoutGlfwErrorCodes(argument);
        const std::string name = c.file.substr(c.file.rfind('/') + 1);
        EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{Notification(name, c.body)}));
    }
}

// Stopped by a signal, the emulator did not fail: nothing is reported, and the launcher ends
// with its status.
TEST_F(DesktopEntry, SaysNothingOfALaunchEndedByASignal)
{
    JXTest::UseDefaultStopSignals();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(strsignal(signal));
        std::remove(m_Scratch.path("notified").c_str());
        const pid_t chip8 = start(PATTERN_PROGRAM, PATTERN_PROGRAM);
        ASSERT_NE(chip8, 0);
        ASSERT_NE(m_Input.findWindow("Chip8", StartSeconds), 0ul);
        ASSERT_TRUE(JXTest::SendSignal(chip8, signal));
        ASSERT_TRUE(m_App->wait(StartSeconds)) << "the launch did not end after the signal";
        EXPECT_EQ(m_App->exitStatus(), 128 + signal);
        EXPECT_EQ(m_App->outputSize(), 0u);
        EXPECT_EQ(m_App->errors(), "");
        EXPECT_EQ(notifications(), std::vector<std::vector<std::string>>{});
    }
}

// A program stuck on a word the machine does not know says so once per cycle, for ever: the
// log gets the line twice, the second time saying it repeats, and nothing of the trace.
TEST_F(DesktopEntry, KeepsAProgramStuckOnAnUnknownOpcodeFromFloodingTheLog)
{
    const unsigned long window = launch(STUCK_PROGRAM, STUCK_PROGRAM);
    ASSERT_NE(window, 0ul);
    // Hundreds of thousands of cycles.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(JXTest::RequestClose(window));
    ASSERT_TRUE(m_App->wait(StartSeconds)) << "the emulator did not end after the close request";
    EXPECT_EQ(m_App->exitStatus(), 0);
    EXPECT_EQ(m_App->outputSize(), 0u);
    EXPECT_EQ(m_App->errors(),
              "Unknown Opcode: 0xF0FF\nUnknown Opcode: 0xF0FF (repeated; its repeats are not shown)\n");
    EXPECT_EQ(notifications(), std::vector<std::vector<std::string>>{});
}

// The launcher's filter on its own, as installed: what of chip8's standard output reaches the log
// (its standard error) and which line it names as the first error (its standard output).
TEST(DiagnosticsFilter, PassesWhatMattersOnceAndNamesTheFirstError)
{
    const std::string trace = "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: 512\nCurrent OPCODE: 0x1200\n";
    const auto log = [](const std::string& level, const std::string& message) {
        return JXTest::LogLine(level, "Context", message);
    };
    std::string distinct, distinctShown;
    for (int i = 0; i < 60; ++i)
    {
        const std::string line = "Unknown Opcode: 0xF" + std::to_string(100 + i) + "\n";
        distinct += trace + line;
        if (i < 50)
            distinctShown += line;
    }
    struct Case
    {
        const char* name;
        std::string input, log, firstError;
    };
    const Case cases[] = {
        {"a quiet run",
         JXTest::LogLine("WARNING", "ObjectLibrary", "Object DefaultVertexArray could not be found in the library!") +
             JXTest::LogLine("DEBUG", "ObjectChain", "Linking in: 0x1") +
             JXTest::LogLine("INFO", "Application", "Starting Loop...") + trace + "PC put on stack: 0x0200\n" +
             "\aBEEP!\n" + trace,
         "", ""},
        {"the loader's lines",
         "Failed to open ROM from path: /a\\x1b.ch8\nFailed to allocate memory for ROM!\nFailed to read ROM\n"
         "ROM too large to fit in memory\n",
         "Failed to open ROM from path: /a\\x1b.ch8\nFailed to allocate memory for ROM!\nFailed to read ROM\n"
         "ROM too large to fit in memory\n",
         "Failed to open ROM from path: /a\\x1b.ch8\n"},
        {"engine warnings and errors, without colour; the first error wins over an earlier warning",
         log("WARNING", "Bad slot") + trace + log("ERROR", "GLFW error 0x1: why") + log("ERROR", "Failed"),
         "WARNING::Context-> Bad slot\nERROR::Context-> GLFW error 0x1: why\nERROR::Context-> Failed\n",
         "ERROR::Context-> GLFW error 0x1: why\n"},
        {"the machine's complaints, each repeat said once",
         trace + "Unknown Opcode: 0xF0FF\n" + trace + "Unknown Opcode: 0xF0FF\n" + trace + "Unknown Opcode: 0xF0FF\n" +
             "Stack overflow: 0x2200\nStack overflow: 0x2200\nStack underflow: 0x00EE\nUnknown Opcode: 0xF0FF\n",
         "Unknown Opcode: 0xF0FF\nUnknown Opcode: 0xF0FF (repeated; its repeats are not shown)\n"
         "Stack overflow: 0x2200\nStack overflow: 0x2200 (repeated; its repeats are not shown)\n"
         "Stack underflow: 0x00EE\nUnknown Opcode: 0xF0FF\n",
         ""},
        {"fifty lines at most; an error after them is still named",
         distinct + log("ERROR", "late") + "Unknown Opcode: 0xF0FF\n",
         distinctShown + "(more lines follow; they are not shown)\n", "ERROR::Context-> late\n"},
    };
    JXTest::ScratchDirectory scratch("chip8-filter");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string input = scratch.write("input", c.input);
        ChildProcess filter(
            "/bin/sh", {"-c", "exec sed -n -f \"$0\" <\"$1\"", Prefix + "/share/chip8/chip8-diagnostics.sed", input});
        ASSERT_TRUE(filter.wait(StartSeconds));
        EXPECT_EQ(filter.exitStatus(), 0);
        EXPECT_EQ(filter.errors(), c.log);
        EXPECT_EQ(filter.output(), c.firstError);
    }
}

// Started with standard error closed, the launcher still reports, and its filter still reads:
// bash reads the script from descriptor 2 then, where nothing can be written.
TEST_F(DesktopEntry, ReportsAFailedLaunchStartedWithStandardErrorClosed)
{
    const std::string missing = m_Scratch.path("gone.ch8");
    const std::vector<std::string> command = ExpandExec(m_Exec, missing);
    ASSERT_FALSE(command.empty());
    std::vector<std::string> arguments = {"-c", "exec \"$@\" 2>&-", "sh"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    m_App = std::make_unique<ChildProcess>("/bin/sh", arguments, m_Environment);
    ASSERT_TRUE(m_App->wait(StartSeconds)) << "the launch should end by itself";
    EXPECT_EQ(m_App->exitStatus(), 1);
    EXPECT_EQ(notifications(), (std::vector<std::vector<std::string>>{
                                   Notification("gone.ch8", "Failed to open ROM from path: " + missing)}));
}
