// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A small program on the engine, run to its end by the process tests: whatever the engine
// leaves for static clean-up runs after main returns, where no test body can watch it.
//   jx_engine_program screen-shader      a library shader handed to the window, then exit
//   jx_engine_program shutdown           named objects deleted every way, two engines, then exit
//   jx_engine_program working-directory  prints the executable's directory
//   jx_engine_program context            the context alone, up and down; prints what came up
//   jx_engine_program load-files IMAGE VERTEX FRAGMENT   an image, a texture and a shader
//                     from files; prints what loaded
//   jx_engine_program default-name-taken | default-unlinked-replaced | default-name-taken-chain-restart
//                     unnamed-deleted | live-at-exit    the object model's exit cases (see below)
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

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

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
    int ContextOnly()
    {
        GLFWwindow* window = nullptr;
        const bool created = JX::Context::Create(&window, "Engine program", JX::Vector2u(64, 64));
        const int major = window != nullptr ? glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR) : 0;
        const int minor = window != nullptr ? glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR) : 0;
        std::printf("created %d, window %d, version %d.%d, GLFW %s\n", created ? 1 : 0, window != nullptr ? 1 : 0,
                    major, minor, glfwGetPrimaryMonitor() != nullptr ? "up" : "down");
        std::fflush(stdout);
        if (created)
            JX::Context::Destroy();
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
    if (mode == "working-directory")
    {
        std::printf("%s\n", JX::FileSystem::GetWorkingDirectory().c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: %s screen-shader|shutdown|working-directory|context|...\n", argv[0]);
    return 2;
}
