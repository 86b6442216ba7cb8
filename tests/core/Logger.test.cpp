// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Logger.h"

#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using JX::Logger;

// Checks the exact bytes the logger puts on standard output, colour escapes included, through both
// the member call on a named logger and the static call that takes the name as an argument. The
// tests run the logging inside a lambda given to CaptureStdout and compare the returned text with
// a string spelled out here or built by LogLine. The last test also reads the size behind
// descriptor 1 between calls, which tells text still held by stdio from text already written.
static_assert(std::is_copy_constructible_v<Logger>);
static_assert(std::is_copy_assignable_v<Logger>);

namespace
{
    // Pairs a level with the start of its line up to the logger name, so a wrong colour fails just
    // as a wrong level word does.
    struct LevelRow
    {
        Logger::LogLevel level;
        const char* expectedPrefix;
    };
    constexpr LevelRow Levels[] = {
        {Logger::LOG_INFO, "\x1b[37mINFO::"},
        {Logger::LOG_WARNING, "\x1b[33mWARNING::"},
        {Logger::LOG_ERROR, "\x1b[31mERROR::"},
        {Logger::LOG_DEBUG, "\x1b[34mDEBUG::"},
    };

    // Bytes written to descriptor 1 so far, without flushing any stream.
    long long BytesOnStdout()
    {
        // st_size counts written bytes only when descriptor 1 is a regular file, so the result has
        // meaning only while output is captured into one.
        struct stat status = {};
        fstat(STDOUT_FILENO, &status);
        return static_cast<long long>(status.st_size);
    }
}

TEST(Logger, WritesEveryLevelInBothForms)
{
    for (const LevelRow& row : Levels)
    {
        SCOPED_TRACE(static_cast<int>(row.level));
        // For LOG_INFO this gives "\x1b[37mINFO::Application-> Starting Loop...\x1b[0m\n"; both
        // call forms must match it byte for byte.
        const std::string expected = std::string(row.expectedPrefix) + "Application-> Starting Loop...\x1b[0m\n";

        const std::string member = JXTest::CaptureStdout([&] {
            Logger logger("Application");
            logger.Log("Starting Loop...", row.level);
        });
        EXPECT_EQ(member, expected);

        const std::string fromStatic =
            JXTest::CaptureStdout([&] { Logger::Log("Application", "Starting Loop...", row.level); });
        EXPECT_EQ(fromStatic, expected);
    }
}

TEST(Logger, EmptyMessageKeepsSeparatorAndReset)
{
    const std::string output = JXTest::CaptureStdout([] { Logger("Window").Log("", Logger::LOG_WARNING); });
    EXPECT_EQ(output, "\x1b[33mWARNING::Window-> \x1b[0m\n");
}

// However long the name is against the message, or the message against the name, the line is whole.
TEST(Logger, NamesAndMessagesOfAnyLengthMakeWholeLines)
{
    const std::string longName(200, 'n');
    const std::string longMessage(200, 'm');
    const std::pair<std::string, std::string> rows[] = {
        {longName, ""}, {longName, "short"}, {"", longMessage}, {"Window", longMessage}, {longName, longMessage}};
    for (const auto& row : rows)
    {
        const std::string& name = row.first;
        const std::string& message = row.second;
        // Reports the lengths, since the strings themselves can run to 200 characters.
        SCOPED_TRACE(::testing::Message() << name.size() << " and " << message.size() << " characters");
        EXPECT_EQ(JXTest::CaptureStdout([&] { Logger::Log(name, message, Logger::LOG_INFO); }),
                  "\x1b[37mINFO::" + name + "-> " + message + "\x1b[0m\n");
    }
}

TEST(Logger, MultiLineMessageIsUnchangedWithResetAfterLastCharacter)
{
    const std::string output =
        JXTest::CaptureStdout([] { Logger::Log("ShaderCompiler", "0:1: error\n0:2: error\n", Logger::LOG_ERROR); });
    // The message's own final newline stays, so the reset sequence begins a new line and the
    // logger's newline follows it.
    EXPECT_EQ(output, "\x1b[31mERROR::ShaderCompiler-> 0:1: error\n0:2: error\n\x1b[0m\n");
}

TEST(Logger, CopiesKeepTheName)
{
    const Logger original("ObjectLibrary");
    Logger copy = original;
    const std::string output = JXTest::CaptureStdout([&] { copy.Log("x", Logger::LOG_DEBUG); });
    EXPECT_EQ(output, JXTest::LogLine("DEBUG", "ObjectLibrary", "x"));
}

// Each line reaches the descriptor at once; a level outside the enumeration neither prints nor
// flushes what other code left in the stdio buffer.
TEST(Logger, FlushesEachLineAndIgnoresUnknownLevels)
{
    // -1 matches neither expected size, so a measurement that never ran fails the test.
    long long afterUnknown = -1;
    long long afterValid = -1;
    const std::string output = JXTest::CaptureStdout([&] {
        std::printf("pending");
        Logger::Log("Window", "ignored", static_cast<Logger::LogLevel>(4));
        Logger("Window").Log("ignored too", static_cast<Logger::LogLevel>(-1));
        // Must be read before the valid call below, whose flush also pushes out "pending".
        afterUnknown = BytesOnStdout();
        Logger::Log("Window", "shown", Logger::LOG_INFO);
        afterValid = BytesOnStdout();
    });

    EXPECT_EQ(afterUnknown, 0);
    const std::string line = JXTest::LogLine("INFO", "Window", "shown");
    // The 7 bytes of "pending" leave together with the line, ahead of it.
    EXPECT_EQ(afterValid, static_cast<long long>(std::string("pending").size() + line.size()));
    EXPECT_EQ(output, "pending" + line);
}
