// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// What sanitized builds do at the engine's hooks: GLFW and Mesa unload libGL, the GL driver and
// (GLFW 3.4) Xlib when they shut down, also after a context they could not make, after which
// LeakSanitizer can no longer tell whose allocations it finds and reports the driver's own data
// as leaked from an unknown module. Libraries stay mapped until exit instead, where the
// suppressions can name them.
#include "../ProcessHooks.h"

#include <dlfcn.h>
#include <link.h>

// gcc says it builds with AddressSanitizer by a macro, clang by a feature. Without it (the option
// set on a build without sanitizers) there is no leak check to make.
#if defined(__SANITIZE_ADDRESS__)
#define JX_LEAKS_CHECKED_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define JX_LEAKS_CHECKED_AT_EXIT 1
#endif
#endif
#ifdef JX_LEAKS_CHECKED_AT_EXIT
#include <sanitizer/lsan_interface.h>
#endif

namespace JX
{
    namespace Detail
    {
        namespace
        {
            // Marks one loaded object as never to be unloaded (RTLD_NOLOAD: nothing new is loaded).
            int PinLoadedObject(dl_phdr_info* info, size_t, void*)
            {
                if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            }
        }

        void BeforeGlfwStarts()
        {
            dlopen("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);
        }

        void KeepLoadedLibrariesLoaded()
        {
            dl_iterate_phdr(&PinLoadedObject, nullptr);
        }

        void BeforeEndingBySignal()
        {
#ifdef JX_LEAKS_CHECKED_AT_EXIT
            __lsan_do_leak_check();
#endif
        }
    }
}
