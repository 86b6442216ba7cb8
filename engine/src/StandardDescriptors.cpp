// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "StandardDescriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace JX
{
    namespace Detail
    {
        // A standard descriptor closed at start (`prog >&-`, some launchers) would go to the next
        // file the program opens: GLFW's X connection would become standard output, and the log
        // would be written into the X protocol stream. /dev/null reads as empty and takes every
        // write. No O_CLOEXEC: standard descriptors pass on to the programs it starts.
        void OpenClosedStandardDescriptors()
        {
            for (int descriptor = 0; descriptor <= 2; ++descriptor)
            {
                if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
                    continue;
                // Those below it are open by now, so the lowest free descriptor is this one,
                // unless another thread took it meanwhile.
                const int opened = open("/dev/null", O_RDWR);
                if (opened >= 0 && opened != descriptor)
                {
                    dup2(opened, descriptor);
                    close(opened);
                }
            }
        }
    }
}
