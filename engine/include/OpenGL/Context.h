// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Vector.h"

#include <string>

struct GLFWwindow;

namespace JX
{
    /// The one GLFW window with its OpenGL 3.3 core context, and the only place where the
    /// engine binds 2D textures, framebuffers and vertex arrays and makes programs current.
    /// Static members only.
    class Context
    {
    public:
        Context() = delete; ///< Static members only.

        /// Picks the window system GLFW starts on; call it before any glfwInit of your own (Create
        /// calls it). With GLFW 3.4 and later that is X11, XWayland included, whenever an X display
        /// is set or no Wayland one is, and Wayland only when it is the only display; GLFW 3.3
        /// knows X11 alone, so there it does nothing.
        static void ChoosePlatform();
        /// Starts GLFW, creates the window and its context, loads the GL entry points, enables
        /// alpha blending and sets swap interval 1. The handle is written to `window`; it is null
        /// after a failure, which also leaves GLFW terminated. Returns false after logging when
        /// anything fails or a context is already up (`window` is then left alone).
        /// From here on GLFW's error callback is the engine's: each GLFW error is logged with its
        /// code and GLFW's text ("GLFW error 0x00010008: ..."), before the failure it causes,
        /// except GLFW_FEATURE_UNAVAILABLE, what the platform cannot do (a window position on Wayland).
        /// `applicationId` names the window to the window system (see Window::SetApplicationId);
        /// empty leaves GLFW's defaults.
        /// @pointer_lifetime The window belongs to GLFW; it is destroyed by Destroy().
        static bool Create(GLFWwindow** window, std::string title, Vector2u size, std::string applicationId = "");
        /// Terminates GLFW, which destroys the window and its context. Release every GPU object first.
        static void Destroy();
        /// True from a successful Create until Destroy.
        static bool GetIsInitialized();

        /// The engine's only GL binds: a 2D texture on the active unit, a framebuffer (0 for the
        /// window's), a vertex array, a current program (0 for none).
        /// NOTE: These need the context current. Each issues its GL call on every request,
        /// with no record of what is bound (binds are per texture unit, names get reused).
        /// @{
        static void BindTexture2D(unsigned int name);
        static void BindFramebuffer(unsigned int name);
        static void BindVertexArray(unsigned int name);
        static void UseProgram(unsigned int name);
        /// @}

    private:
        static bool IsInitialized; //!< Whether GLFW, the window and the GL entry points are up
    };
}
