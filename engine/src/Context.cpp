// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Context.h"

#include "Core/Logger.h"
#include "GlCheck.h"
#include "ProcessHooks.h"
#include "StandardDescriptors.h"

// glad's header must precede GLFW's, which then leaves the GL declarations to it.
#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace JX
{
    namespace
    {
        // The error callback the program had set when the engine came up; it hears every error
        // after the engine's line and is given back when the engine goes down.
        GLFWerrorfun ProgramErrorCallback = nullptr;

        // GLFW's error callback: each error as one line, so that a failure says why.
        void LogGlfwError(int code, const char* description)
        {
            // What the platform cannot do, such as a window position on Wayland: the engine's
            // calls have an answer for each (the position reads as (0, 0)), so no failure.
#ifdef GLFW_FEATURE_UNAVAILABLE
            const bool unavailable = code == GLFW_FEATURE_UNAVAILABLE;
#else
            const bool unavailable = false;
#endif
            if (!unavailable)
            {
                char number[16];
                std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(code));
                Logger::Log("Context",
                            std::string("GLFW error ") + number + ": " + (description != nullptr ? description : ""),
                            Logger::LOG_ERROR);
            }
            if (ProgramErrorCallback != nullptr)
                ProgramErrorCallback(code, description);
        }

        void InstallErrorCallback()
        {
            const GLFWerrorfun previous = glfwSetErrorCallback(&LogGlfwError);
            // The engine's own, when a program handed back to GLFW what it found while the engine
            // was up: chained to, it would call itself.
            if (previous != &LogGlfwError)
                ProgramErrorCallback = previous;
        }

        // A callback the program set meanwhile is its own choice and stays.
        void GiveBackErrorCallback()
        {
            const GLFWerrorfun current = glfwSetErrorCallback(ProgramErrorCallback);
            if (current != &LogGlfwError)
                glfwSetErrorCallback(current);
            ProgramErrorCallback = nullptr;
        }
    }

    bool Context::IsInitialized = false;

    void Context::ChoosePlatform()
    {
#ifdef GLFW_PLATFORM
        // Left to itself GLFW 3.4 tries Wayland first, and libwayland prints its failure to
        // standard error even where X11 then works. X11 also has every window operation the
        // engine offers (Wayland has no window position), so it wins wherever it is available.
        const auto isSet = [](const char* name) {
            const char* value = std::getenv(name);
            return value != nullptr && value[0] != '\0';
        };
        const bool waylandOnly = isSet("WAYLAND_DISPLAY") && !isSet("DISPLAY");
        if (!waylandOnly && glfwPlatformSupported(GLFW_PLATFORM_X11) == GLFW_TRUE)
            glfwInitHint(GLFW_PLATFORM, GLFW_PLATFORM_X11);
        else
            glfwInitHint(GLFW_PLATFORM, GLFW_ANY_PLATFORM);
#endif
    }

    bool Context::Create(GLFWwindow** window, std::string title, Vector2u size, std::string applicationId)
    {
        if (IsInitialized)
        {
            Logger::Log("Context", "Context is already initialized", Logger::LOG_WARNING);
            return false;
        }

        // Before GLFW opens anything: its X connection must not become a standard descriptor.
        Detail::OpenClosedStandardDescriptors();
        // Before anything of GLFW runs: the reasons a window cannot be made come from here.
        InstallErrorCallback();
        Detail::BeforeGlfwStarts();
        ChoosePlatform();
        if (glfwInit() == GLFW_FALSE)
        {
            // GLFW has said why; it cleaned up after itself.
            if (window != nullptr)
                *window = nullptr;
            Logger::Log("Context", "Failed to create GLFW window", Logger::LOG_ERROR);
            GiveBackErrorCallback();
            return false;
        }
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        // Set even when empty: GLFW may have been started before us, with another window's
        // hints still standing. X11 takes the class only when both parts are given.
        glfwWindowHintString(GLFW_X11_CLASS_NAME, applicationId.c_str());
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, applicationId.c_str());
#ifdef GLFW_WAYLAND_APP_ID
        glfwWindowHintString(GLFW_WAYLAND_APP_ID, applicationId.c_str());
#endif

        // Sizes beyond int turn negative, which GLFW refuses like any invalid size.
        GLFWwindow* handle =
            glfwCreateWindow(static_cast<int>(size.x), static_cast<int>(size.y), title.c_str(), nullptr, nullptr);
        // The driver is loaded now, also after a context it refused.
        Detail::KeepLoadedLibrariesLoaded();
        if (window != nullptr)
            *window = handle;
        if (handle == nullptr)
        {
            Logger::Log("Context", "Failed to create GLFW window", Logger::LOG_ERROR);
            glfwTerminate();
            GiveBackErrorCallback();
            return false;
        }

        glfwMakeContextCurrent(handle);
        if (gladLoadGL(glfwGetProcAddress) == 0)
        {
            Logger::Log("Context", "Failed to initialize GLAD", Logger::LOG_ERROR);
            // A window without GL is of no use to anyone: GLFW goes down with it, as above.
            glfwTerminate();
            GiveBackErrorCallback();
            if (window != nullptr)
                *window = nullptr;
            return false;
        }

        glCheck(glEnable(GL_BLEND));
        glCheck(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        glfwSwapInterval(1);

        IsInitialized = true;
        return true;
    }

    void Context::Destroy()
    {
        if (!IsInitialized)
        {
            Logger::Log("Context", "Context is not initialized", Logger::LOG_WARNING);
            return;
        }
        glfwTerminate();
        IsInitialized = false;
        GiveBackErrorCallback();
    }

    bool Context::GetIsInitialized()
    {
        return IsInitialized;
    }

    // No record of what is bound: a bind is per texture unit, and deleted names get reused.
    void Context::BindTexture2D(unsigned int name)
    {
        glCheck(glBindTexture(GL_TEXTURE_2D, name));
    }

    void Context::BindFramebuffer(unsigned int name)
    {
        glCheck(glBindFramebuffer(GL_FRAMEBUFFER, name));
    }

    void Context::BindVertexArray(unsigned int name)
    {
        glCheck(glBindVertexArray(name));
    }

    void Context::UseProgram(unsigned int name)
    {
        glCheck(glUseProgram(name));
    }
}
