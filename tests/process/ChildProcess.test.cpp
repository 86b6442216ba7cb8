// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The harness's own promises: a child never outlives the test program that started it, however
// that ends, and leaves no file behind; a runaway's output is bounded. Its waits are tested in
// ChildProcessWindow.test.cpp, which needs a display.
#include "ChildProcess.h"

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
