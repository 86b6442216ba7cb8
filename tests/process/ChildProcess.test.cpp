// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The harness's own promises: a child never outlives the test program that started it, however
// that ends, and leaves no file behind; a runaway's output is bounded; waits end when the child
// does, and say how it ended.
#include "ChildProcess.h"
#include "GlSupport.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

using JXTest::ChildProcess;

namespace
{
    // Waits up to `seconds` for `pid`, a child of this process, to end; kills it if it did not.
    // Returns whether it ended by itself, with its wait status in `status`.
    bool EndsWithin(pid_t pid, double seconds, int& status)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
}

TEST(ChildProcess, NeverOutlivesTheTestProgramThatStartedIt)
{
    // Orphans come to this process instead of init, so that their end can be seen and waited for.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The test program aborts, crashes, exits without its destructors, or is killed.
    for (const std::string ending : {"abort", "segv", "exit", "wait"})
    {
        SCOPED_TRACE(ending);
        ChildProcess owner(JX_CHILD_OWNER, {ending});
        ASSERT_TRUE(owner.waitForOutput("\n", 60)) << owner.describe();
        std::istringstream line(owner.output());
        std::string word;
        int pid = 0;
        std::string file;
        line >> word >> pid >> file;
        ASSERT_EQ(word, "child") << owner.describe();
        ASSERT_GT(pid, 0);
        if (ending == "wait")
            ::kill(owner.pid(), SIGKILL);
        ASSERT_TRUE(owner.wait(60)) << owner.describe();

        int status = 0;
        EXPECT_TRUE(EndsWithin(pid, 10, status)) << "the child outlived " << owner.describe();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
        // Its standard output went to a file under /tmp, which is not there any more.
        EXPECT_EQ(file.rfind("/tmp/jx-child-stdout-", 0), 0u) << file;
        struct stat info = {};
        EXPECT_NE(stat(file.c_str(), &info), 0) << file << " was left behind";
    }
}

TEST(ChildProcess, ARunawayEndsAtTheOutputLimit)
{
    ChildProcess flood(JX_CHILD_OWNER, {"flood"});
    ASSERT_TRUE(flood.wait(120)) << flood.describe(1);
    EXPECT_EQ(flood.exitStatus(), 128 + SIGXFSZ);
    EXPECT_EQ(flood.outputSize(), ChildProcess::OutputLimit);
}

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
