// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "ProcessHooks.h"

namespace JX
{
    namespace Detail
    {
        void BeforeGlfwStarts() {}
        void KeepLoadedLibrariesLoaded() {}
        void BeforeEndingBySignal() {}
    }
}
