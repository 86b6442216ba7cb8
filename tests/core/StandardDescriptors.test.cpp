// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "StandardDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    // The descriptors open now, found without opening one.
    std::set<int> OpenDescriptors()
    {
        std::set<int> open;
        for (int descriptor = 0; descriptor < 256; ++descriptor)
            if (fcntl(descriptor, F_GETFD) != -1)
                open.insert(descriptor);
        return open;
    }

    std::string Target(int descriptor)
    {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error).string();
    }

    // What the guard did wrong, as bits of an exit status: a closed one not on /dev/null (1), a
    // descriptor opened or closed beyond the closed ones (2), an open one redirected (4), a
    // closed one that cannot be both read and written, as each of the three is used (8).
    int GuardFaults(const std::vector<int>& closed)
    {
        std::string targets[3];
        for (int descriptor = 0; descriptor <= 2; ++descriptor)
            targets[descriptor] = Target(descriptor);
        for (const int descriptor : closed)
            close(descriptor);
        std::set<int> expected = OpenDescriptors();

        JX::Detail::OpenClosedStandardDescriptors();

        int faults = 0;
        for (const int descriptor : closed)
        {
            if (Target(descriptor) != "/dev/null")
                faults |= 1;
            if ((fcntl(descriptor, F_GETFL) & O_ACCMODE) != O_RDWR)
                faults |= 8;
            expected.insert(descriptor);
        }
        if (OpenDescriptors() != expected)
            faults |= 2;
        for (int descriptor = 0; descriptor <= 2; ++descriptor)
            if (expected.count(descriptor) != 0 &&
                closed.end() == std::find(closed.begin(), closed.end(), descriptor) &&
                Target(descriptor) != targets[descriptor])
                faults |= 4;
        return faults;
    }
}

// Each closed standard descriptor, and only those, is opened on /dev/null, and nothing else is
// left open: every combination of closed ones, none included. In a child each, whose standard
// descriptors the test may close.
TEST(StandardDescriptors, OpensExactlyTheClosedOnesOnDevNull)
{
    const std::vector<std::vector<int>> combinations = {{}, {0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : combinations)
    {
        std::string name;
        for (const int descriptor : closed)
            name += std::to_string(descriptor) + " ";
        SCOPED_TRACE("closed: " + name);
        EXPECT_EXIT(_exit(GuardFaults(closed)), ::testing::ExitedWithCode(0), "");
    }
}
