// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "ScriptedReads.h"

#include <cerrno>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets a test dictate how successive reads of one file behave, such as short, interrupted or
// failing ones. The names follow the linker's --wrap convention: calls to read and __read_chk
// arrive at the __wrap_ functions, which reach the C library through __real_. A ScriptedReads
// object installs the single global script, and each read takes its next step from it under a
// mutex. Other files, and reads after the last step, pass through unchanged.
extern "C" ssize_t __real_read(int fd, void* buffer, size_t count);
extern "C" ssize_t __real___read_chk(int fd, void* buffer, size_t count, size_t size);

namespace
{
    struct Script
    {
        bool active = false;
        dev_t device = 0;
        ino_t inode = 0;
        std::vector<JXTest::ReadStep> steps;
        std::size_t next = 0;
        std::size_t reads = 0;
    };

    std::mutex ScriptMutex;
    Script Active;

    // The step for this read of `fd`, or false when the read is to be left alone.
    bool NextStep(int fd, JXTest::ReadStep& step)
    {
        std::lock_guard<std::mutex> lock(ScriptMutex);
        if (!Active.active)
            return false;
        // fstat may change errno, which a caller of read does not expect from a successful call,
        // so it is restored.
        const int saved = errno;
        struct stat info;
        // Device and inode identify the file itself, so it is recognized through any descriptor,
        // however it was opened.
        const bool watched = fstat(fd, &info) == 0 && info.st_dev == Active.device && info.st_ino == Active.inode;
        errno = saved;
        if (!watched)
            return false;
        // Counted before the check for remaining steps, so reads() includes those beyond the
        // script's end.
        ++Active.reads;
        if (Active.next >= Active.steps.size())
            return false;
        step = Active.steps[Active.next++];
        return true;
    }

    template <typename RealRead>
    ssize_t ScriptedRead(int fd, size_t count, RealRead real)
    {
        JXTest::ReadStep step{JXTest::ReadStep::Short, count};
        if (!NextStep(fd, step))
            return real(count);
        switch (step.kind)
        {
        // Caps the request without enlarging it: a step of 3 bytes turns a read of 10 into 3,
        // while a read of 2 stays 2.
        case JXTest::ReadStep::Short: return real(count < step.bytes ? count : step.bytes);
        case JXTest::ReadStep::Interrupt: errno = EINTR; return -1;
        case JXTest::ReadStep::Fail: errno = EIO; return -1;
        case JXTest::ReadStep::End: break;
        }
        // Zero bytes is how read signals end of file.
        return 0;
    }
}

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t count)
{
    return ScriptedRead(fd, count, [&](size_t bytes) { return __real_read(fd, buffer, bytes); });
}

extern "C" ssize_t __wrap___read_chk(int fd, void* buffer, size_t count, size_t size)
{
    return ScriptedRead(fd, count, [&](size_t bytes) { return __real___read_chk(fd, buffer, bytes, size); });
}

namespace JXTest
{
    ScriptedReads::ScriptedReads(const std::string& path, std::vector<ReadStep> steps)
    {
        struct stat info;
        const bool found = stat(path.c_str(), &info) == 0;
        std::lock_guard<std::mutex> lock(ScriptMutex);
        // Replaces any earlier script along with its position and count, so only one can be in
        // force at a time.
        Active = Script();
        // If the file does not exist yet, the script stays inactive and no read is altered.
        Active.active = found;
        Active.device = found ? info.st_dev : 0;
        Active.inode = found ? info.st_ino : 0;
        Active.steps = std::move(steps);
    }

    ScriptedReads::~ScriptedReads()
    {
        std::lock_guard<std::mutex> lock(ScriptMutex);
        // Later reads go straight through again.
        Active = Script();
    }

    std::size_t ScriptedReads::reads() const
    {
        std::lock_guard<std::mutex> lock(ScriptMutex);
        return Active.reads;
    }

    int OpenDescriptorCount()
    {
        DIR* directory = opendir("/proc/self/fd");
        if (directory == nullptr)
            return -1;
        int count = 0;
        // Skips "." and "..", which are not descriptors.
        while (const dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(directory);
        // Less the descriptor of the listing itself.
        return count - 1;
    }
}
