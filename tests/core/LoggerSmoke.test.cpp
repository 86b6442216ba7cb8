/*
 * Logs one info message through a named logger and compares the captured stdout with the exact
 * coloured line.
 */
#include "Core/Logger.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

TEST(LoggerSmoke, WritesLine)
{
    const std::string out = JXTest::CaptureStdout([] { JX::Logger("Application").Log("Starting Loop...", JX::Logger::LOG_INFO); });
    EXPECT_EQ(out, "\x1b[37mINFO::Application-> Starting Loop...\x1b[0m\n");
}
