// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A test program in miniature for the harness's own tests: it starts a child through
// ChildProcess, as the end-to-end tests start the emulator, and then ends badly.
//   jx_child_owner abort | segv | exit | wait    starts "jx_child_owner write", prints
//       "child <pid> <its standard output>" once the child wrote, then aborts, crashes, calls
//       exit (no destructor runs) or waits to be killed
//   jx_child_owner write      a line every 10 ms, forever
//   jx_child_owner flood      writes twice ChildProcess::OutputLimit as fast as it can
//   jx_child_owner say-and-exit     prints two lines and exits with status 3
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <unistd.h>

namespace
{
    // Where a descriptor of another process leads, as /proc shows it.
    std::string DescriptorTarget(pid_t pid, int fd)
    {
        const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
        char target[4096];
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
    }

    int Own(const char* self, const std::string& ending)
    {
        // An abort or a crash leaves no core file behind.
        prctl(PR_SET_DUMPABLE, 0);
        // Never deleted: however this program ends, no destructor of ours kills the child.
        auto* child = new JXTest::ChildProcess(self, {"write"});
        if (!child->waitForOutput("line\n", 60))
            return 2;
        std::printf("child %d %s\n", static_cast<int>(child->pid()), DescriptorTarget(child->pid(), 1).c_str());
        std::fflush(stdout);

        if (ending == "abort")
            std::abort();
        if (ending == "segv")
            std::raise(SIGSEGV);
        if (ending == "exit")
            std::exit(4);
        for (;;)
            pause();
    }
}

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "abort" || mode == "segv" || mode == "exit" || mode == "wait")
        return Own(argv[0], mode);
    if (mode == "write")
    {
        for (;;)
        {
            std::printf("line\n");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (mode == "flood")
    {
        // Twice the harness's limit at most: without the limit it ends by itself, having filled no disk.
        static char block[1 << 16];
        std::memset(block, 'x', sizeof block);
        for (std::size_t written = 0; written < 2 * JXTest::ChildProcess::OutputLimit; written += sizeof block)
            if (write(STDOUT_FILENO, block, sizeof block) != static_cast<ssize_t>(sizeof block))
                return 1;
        return 0;
    }
    if (mode == "say-and-exit")
    {
        std::printf("first line\nsecond line\n");
        std::fprintf(stderr, "an error line\n");
        return 3;
    }
    std::fprintf(stderr, "usage: %s abort|segv|exit|wait|write|flood|say-and-exit\n", argv[0]);
    return 2;
}
