// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// Moments of the engine's life where a sanitized build has work to do for LeakSanitizer. Other
// builds compile ProcessHooks.cpp, where each does nothing; JX_KEEP_GL_LOADED builds compile
// sanitized/SanitizedProcessHooks.cpp instead.
namespace JX
{
    namespace Detail
    {
        // Before glfwInit: GLFW 3.4 loads Xlib itself and unloads it again when no display opens.
        void BeforeGlfwStarts();
        // Keeps every shared library loaded now (the GL driver, once a context was tried) mapped
        // until the process exits, so that a leak report still names the library it came from.
        void KeepLoadedLibrariesLoaded();
        // Right before a signal's default action ends the process, which skips the exit's checks.
        void BeforeEndingBySignal();
    }
}
