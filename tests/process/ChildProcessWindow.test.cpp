// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The harness's waits, for output and for a window, end when the child does, and say how it
// ended.
#include "ChildProcess.h"
#include "GlSupport.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <chrono>

using JXTest::ChildProcess;

TEST(ChildProcess, WaitsEndWithTheChildAndSayHowItEnded)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    ChildProcess child(JX_CHILD_OWNER, {"say-and-exit"});
    JXTest::XInput input;
    // Each wait ends with the child, long before its deadline.
    constexpr double Deadline = 120;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(child.waitForOutput("never printed", Deadline));
    EXPECT_FALSE(child.running());
    EXPECT_EQ(input.findWindow("never opened", Deadline, [&] { return child.running(); }), 0ul);
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited.count(), Deadline / 2) << "seconds waited";
    // What it wrote before it ended is found all the same.
    EXPECT_TRUE(child.waitForOutput("second line\n", Deadline));

    EXPECT_EQ(child.exitStatus(), 3);
    EXPECT_EQ(child.describe(1),
              "jx_child_owner exited with status 3; the last lines of its standard output:\n"
              "second line\n... and of its standard error:\nan error line");
    EXPECT_EQ(child.describe(),
              "jx_child_owner exited with status 3; the last lines of its standard output:\n"
              "first line\nsecond line\n... and of its standard error:\nan error line");

    ChildProcess killed(JX_CHILD_OWNER, {"write"});
    killed.kill();
    EXPECT_EQ(killed.describe(0),
              "jx_child_owner was ended by signal 9 (Killed); the last lines of its standard "
              "output:\n\n... and of its standard error:\n");
}
