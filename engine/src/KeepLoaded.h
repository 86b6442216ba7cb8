// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// Internal: keeps every shared library loaded now mapped until the process exits. Sanitizer
// builds use it so that LeakSanitizer can still name the library an allocation came from after
// GLFW or the GL driver unloaded it; the test support does the same for its own windows.

#include <dlfcn.h>
#include <link.h>

namespace JX
{
    namespace Detail
    {
        // Marks one loaded object as never to be unloaded (RTLD_NOLOAD: nothing new is loaded).
        inline int PinLoadedObject(dl_phdr_info* info, size_t, void*)
        {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        }

        inline void KeepLoadedLibrariesLoaded()
        {
            dl_iterate_phdr(&PinLoadedObject, nullptr);
        }
    }
}
