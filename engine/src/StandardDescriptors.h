// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

namespace JX
{
    namespace Detail
    {
        // Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, and leaves every
        // other descriptor as it was. Context::Create calls it before GLFW opens anything.
        void OpenClosedStandardDescriptors();
    }
}
