// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A small program on the engine, run to its end by the process tests: whatever the engine
// leaves for static clean-up runs after main returns, where no test body can watch it.
//   jx_engine_program screen-shader      a library shader handed to the window, then exit
//   jx_engine_program shutdown           named objects deleted every way, two engines, then exit
//   jx_engine_program working-directory  prints the executable's directory
//   jx_engine_program context            the context alone, up and down; prints what came up and
//                                        what the program's GLFW error callback heard
//   jx_engine_program load-files IMAGE VERTEX FRAGMENT   an image, a texture and a shader
//                     from files; prints what loaded
//   jx_engine_program default-name-taken | default-unlinked-replaced | default-name-taken-chain-restart
//                     unnamed-deleted | live-at-exit    the object model's exit cases (see below)
//   jx_engine_program signal-at-creation  SIGTERM the moment the window exists, then a normal shutdown
//   jx_engine_program signal-then-window  SIGINT closes a window, a second one opens and closes
//   jx_engine_program engine-callback-handed-back   the engine's GLFW error callback given back
//                     to GLFW by the program, then one error
//   jx_engine_program refused-window | signal-at-refused-window   GLFW refuses the window (after
//                     a SIGTERM); prints how the stop signals are left
//   jx_engine_program no-window           logs and finds its directory without a window; prints which
//                                         standard descriptors are closed
#include "Core/FileSystem.h"
#include "Core/Image.h"
#include "OpenGL/Context.h"
#include "OpenGL/ObjectChain.h"
#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"

#include "Core/Logger.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>

namespace
{
    // Set: the next window GLFW makes gets SIGTERM as soon as it exists (mapped, on X11).
    bool SignalAtCreation = false;
    // Set: the window GLFW made is destroyed again and reported as refused, as a driver may.
    bool RefuseWindow = false;
}

// GLFW is a shared library, so this definition takes the engine's window creation.
extern "C" GLFWwindow* glfwCreateWindow(int width, int height, const char* title, GLFWmonitor* monitor,
                                        GLFWwindow* share)
{
    using Create = GLFWwindow* (*)(int, int, const char*, GLFWmonitor*, GLFWwindow*);
    static const Create Real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "glfwCreateWindow"));
    GLFWwindow* window = Real(width, height, title, monitor, share);
    if (window != nullptr && SignalAtCreation)
        std::raise(SIGTERM);
    if (window != nullptr && RefuseWindow)
    {
        glfwDestroyWindow(window);
        window = nullptr;
    }
    return window;
}

namespace
{
    const char* VertexSource = R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
uniform mat4 u_projectionMatrix;
uniform mat4 u_modelMatrix;
void main() { gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition, 0.0, 1.0); }
)";
    const char* FragmentSource = R"(#version 330 core
out vec4 FragColor;
uniform vec4 u_color;
void main() { FragColor = u_color; }
)";

    JX::Window* StartEngine()
    {
        return JX::Window::CreateWindow("Engine program", JX::Vector2u(64, 32), false);
    }

    // The least that leaves the library naming an object someone else deleted: the window
    // deletes its screen shader when it closes.
    int ScreenShader()
    {
        JX::Window* window = StartEngine();
        if (window == nullptr)
            return 2;
        window->setScreenShader(JX::ObjectLibrary::CreateShader("Screen", VertexSource, FragmentSource));
        delete window;
        std::printf("screen-shader finished\n");
        std::fflush(stdout);
        return 0;
    }

    int Shutdown()
    {
        JX::Window* window = StartEngine();
        if (window == nullptr)
            return 2;

        // The window deletes the screen shaders it is given, library ones as well.
        window->setScreenShader(JX::ObjectLibrary::CreateShader("Replaced", VertexSource, FragmentSource));
        window->setScreenShader(JX::ObjectLibrary::CreateShader("Screen", VertexSource, FragmentSource));
        {
            JX::Polygon polygon(JX::ObjectLibrary::CreateVertexArray("Owned"), true);
        }
        delete JX::ObjectLibrary::CreateTexture("Deleted", JX::Vector2u(2, 2), 4);
        JX::ObjectLibrary::CreateTexture("Kept", JX::Vector2u(2, 2), 4);
        JX::ObjectLibrary::CreateRenderTexture("Target", JX::Vector2u(8, 8));
        window->beginFrame();
        window->endFrame();
        delete window;

        // A second engine gets fresh objects under the first engine's names.
        window = StartEngine();
        if (window == nullptr)
            return 2;
        JX::RenderTexture* target = JX::ObjectLibrary::CreateRenderTexture("Target", JX::Vector2u(8, 8));
        target->clear(JX::Color(0, 0, 0, 255));
        window->beginFrame();
        window->endFrame();
        delete window;

        std::printf("shutdown finished\n");
        std::fflush(stdout);
        return 0;
    }

    // Every way a default can lose its name, each ended normally: nothing is deleted twice at exit.
    int DefaultNameTaken()
    {
        if (StartEngine() == nullptr)
            return 2;
        JX::ObjectLibrary::CreateTexture("DefaultTexturedShader", JX::Vector2u(1, 1), 4);
        delete JX::Window::GetInstance();
        if (StartEngine() == nullptr)
            return 2;
        delete JX::Window::GetInstance();
        return 0;
    }

    int DefaultUnlinkedReplaced()
    {
        if (StartEngine() == nullptr)
            return 2;
        JX::ObjectLibrary::DefaultTexturedShader->unlink();
        JX::ObjectLibrary::CreateShader("DefaultTexturedShader", VertexSource, FragmentSource);
        delete JX::Window::GetInstance();
        if (StartEngine() == nullptr)
            return 2;
        delete JX::Window::GetInstance();
        return 0;
    }

    int DefaultNameTakenChainRestart()
    {
        if (StartEngine() == nullptr)
            return 2;
        JX::ObjectLibrary::CreateRenderTexture("DefaultColoredShader", JX::Vector2u(4, 4));
        JX::ObjectChain::TearDown();
        JX::ObjectChain::Initialize();
        delete JX::Window::GetInstance();
        return 0;
    }

    // Objects the library owns without naming them (an old default, one whose name another kind
    // took), deleted by hand before the end: the exit must not reach them again.
    int UnnamedDeleted()
    {
        if (StartEngine() == nullptr)
            return 2;
        JX::Shader* oldDefault = JX::ObjectLibrary::DefaultColoredShader;
        JX::Texture* texture = JX::ObjectLibrary::CreateTexture("A", JX::Vector2u(2, 2), 4);
        JX::ObjectLibrary::CreateShader("A", VertexSource, FragmentSource);
        delete texture;
        delete JX::Window::GetInstance();
        if (StartEngine() == nullptr)
            return 2;
        delete oldDefault;
        delete JX::Window::GetInstance();
        return 0;
    }

    // Whether the context came up, with which version, and whether GLFW is up afterwards (it
    // reports no monitor while down). Fresh for every run: Mesa reads its settings once a process.
    int ProgramErrors = 0;
    void CountProgramError(int, const char*)
    {
        ++ProgramErrors;
    }

    int ContextOnly()
    {
        glfwSetErrorCallback(&CountProgramError);
        GLFWwindow* window = nullptr;
        const bool created = JX::Context::Create(&window, "Engine program", JX::Vector2u(64, 64));
        const int major = window != nullptr ? glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR) : 0;
        const int minor = window != nullptr ? glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR) : 0;
        std::printf("created %d, window %d, version %d.%d, GLFW %s\n", created ? 1 : 0, window != nullptr ? 1 : 0,
                    major, minor, glfwGetPrimaryMonitor() != nullptr ? "up" : "down");
        std::fflush(stdout);
        if (created)
            JX::Context::Destroy();
        // The program's GLFW error callback heard what the engine logged, and is its own again.
        std::printf("program heard %d errors, callback %s\n", ProgramErrors,
                    glfwSetErrorCallback(nullptr) == &CountProgramError ? "back" : "lost");
        std::fflush(stdout);
        return 0;
    }

    void IgnoreError(int, const char*) {}

    // A program that swaps error callbacks around and hands GLFW the engine's own one back (what
    // it found while the engine was up), then starts the engine again. Here, not in a test
    // process: should the engine's callback call itself, the output limit ends it.
    int EngineCallbackHandedBack()
    {
        glfwSetErrorCallback(&CountProgramError);
        GLFWwindow* window = nullptr;
        if (!JX::Context::Create(&window, "Engine program", JX::Vector2u(64, 64)))
            return 2;
        const GLFWerrorfun engines = glfwSetErrorCallback(&IgnoreError);
        JX::Context::Destroy();
        glfwSetErrorCallback(engines);
        if (!JX::Context::Create(&window, "Engine program", JX::Vector2u(64, 64)))
            return 2;
        glfwGetKey(window, -5);
        JX::Context::Destroy();
        std::printf("program heard %d errors\n", ProgramErrors);
        return 0;
    }

    // The main loop of an engine program, to its end: the shutdown line, then the signal if one came.
    int RunUntilClosed(JX::Window* window)
    {
        if (window == nullptr)
            return 2;
        while (!window->getShouldClose())
            window->update();
        JX::Logger::Log("Application", "Shutting down application...", JX::Logger::LOG_INFO);
        delete window;
        // Left in stdio's buffer: a signal's default action would drop it.
        std::printf("closed\n");
        JX::Window::RaiseCloseSignal();
        return 0;
    }

    // After a refused window the stop signals are as the program had them: at their default.
    int RefusedWindow()
    {
        RefuseWindow = true;
        const bool created = StartEngine() != nullptr;
        int defaults = 0;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        {
            struct sigaction current = {};
            sigaction(signal, nullptr, &current);
            defaults += current.sa_handler == SIG_DFL ? 1 : 0;
        }
        std::printf("window %d, stop signals at their default: %d\n", created ? 1 : 0, defaults);
        return 0;
    }

    int SignalThenWindow()
    {
        JX::Window* window = StartEngine();
        if (window == nullptr)
            return 2;
        std::raise(SIGINT);
        window->update();
        std::printf("first window closing: %d\n", window->getShouldClose() ? 1 : 0);
        std::fflush(stdout);
        delete window;
        window = StartEngine();
        if (window == nullptr)
            return 2;
        window->update();
        std::printf("second window closing: %d\n", window->getShouldClose() ? 1 : 0);
        std::fflush(stdout);
        window->setShouldClose(true);
        // The SIGINT was the first window's: this one closed by its own request, and the program
        // ends normally.
        return RunUntilClosed(window);
    }

    // Everything of the engine a program without a window might use.
    int NoWindow()
    {
        JX::Logger::Log("Application", "No window in " + JX::FileSystem::GetWorkingDirectory(), JX::Logger::LOG_INFO);
        std::string closed;
        for (int descriptor = 0; descriptor <= 2; ++descriptor)
            if (fcntl(descriptor, F_GETFD) == -1)
                closed += " " + std::to_string(descriptor);
        std::printf("closed:%s\n", closed.c_str());
        return 0;
    }

    // The engine's three file readers on the paths given, as a program hands them over.
    int LoadFiles(const std::string& image, const std::string& vertex, const std::string& fragment)
    {
        JX::Window* window = StartEngine();
        if (window == nullptr)
            return 2;
        const JX::Image picture(image, true);
        JX::Texture* texture = new JX::Texture(image);
        JX::Shader* shader = new JX::Shader(vertex, fragment);
        std::printf("image %ux%u, texture %dx%d, shader %s\n", picture.getWidth(), picture.getHeight(),
                    texture->getWidth(), texture->getHeight(), shader->isValid() ? "valid" : "invalid");
        std::fflush(stdout);
        delete shader;
        delete texture;
        delete window;
        return 0;
    }

    void ReportGlCallAtExit(...)
    {
        std::printf("GL call at exit\n");
        std::fflush(stdout);
    }

    // Objects still in use at exit (the engine never shut down) are left alone: any deletion
    // would reach GL, whose deleting entry points now report themselves.
    int LiveAtExit()
    {
        JX::Window* window = StartEngine();
        if (window == nullptr)
            return 2;
        JX::ObjectLibrary::CreateTexture("Kept", JX::Vector2u(2, 2), 4);
        JX::ObjectLibrary::CreateRenderTexture("KeptTarget", JX::Vector2u(4, 4));
        window->setScreenShader(JX::ObjectLibrary::CreateShader("Screen", VertexSource, FragmentSource));
        JX::ObjectLibrary::CreateTexture("DefaultTexturedShader", JX::Vector2u(1, 1), 4);
        window->beginFrame();
        window->endFrame();
        glad_glDeleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(&ReportGlCallAtExit);
        glad_glDeleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(&ReportGlCallAtExit);
        glad_glDeleteTextures = reinterpret_cast<PFNGLDELETETEXTURESPROC>(&ReportGlCallAtExit);
        glad_glDeleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(&ReportGlCallAtExit);
        glad_glDeleteVertexArrays = reinterpret_cast<PFNGLDELETEVERTEXARRAYSPROC>(&ReportGlCallAtExit);
        glad_glDeleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(&ReportGlCallAtExit);
        return 0;
    }
}

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "screen-shader")
        return ScreenShader();
    if (mode == "shutdown")
        return Shutdown();
    const std::map<std::string, std::function<int()>> lifetimes = {
        {"default-name-taken", DefaultNameTaken},
        {"default-unlinked-replaced", DefaultUnlinkedReplaced},
        {"default-name-taken-chain-restart", DefaultNameTakenChainRestart},
        {"unnamed-deleted", UnnamedDeleted},
        {"live-at-exit", LiveAtExit},
    };
    const auto lifetime = lifetimes.find(mode);
    if (lifetime != lifetimes.end())
    {
        const int status = lifetime->second();
        std::printf("%s finished\n", mode.c_str());
        std::fflush(stdout);
        return status;
    }
    if (mode == "context")
        return ContextOnly();
    if (mode == "load-files" && argc == 5)
        return LoadFiles(argv[2], argv[3], argv[4]);
    if (mode == "signal-at-creation")
    {
        SignalAtCreation = true;
        return RunUntilClosed(StartEngine());
    }
    if (mode == "engine-callback-handed-back")
        return EngineCallbackHandedBack();
    if (mode == "refused-window")
        return RefusedWindow();
    if (mode == "signal-at-refused-window")
    {
        SignalAtCreation = true;
        return RefusedWindow();
    }
    if (mode == "signal-then-window")
        return SignalThenWindow();
    if (mode == "no-window")
        return NoWindow();
    if (mode == "working-directory")
    {
        std::printf("%s\n", JX::FileSystem::GetWorkingDirectory().c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: %s screen-shader|shutdown|working-directory|context|...\n", argv[0]);
    return 2;
}
