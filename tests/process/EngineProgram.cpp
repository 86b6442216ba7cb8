// A small program on the engine, run to its end by the process tests: whatever the engine
// leaves for static clean-up runs after main returns, where no test body can watch it.
//   jx_engine_program screen-shader      a library shader handed to the window, then exit
//   jx_engine_program shutdown           named objects deleted every way, two engines, then exit
//   jx_engine_program working-directory  prints the executable's directory
#include "Core/FileSystem.h"
#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"

#include <cstdio>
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
}

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "screen-shader")
        return ScreenShader();
    if (mode == "shutdown")
        return Shutdown();
    if (mode == "working-directory")
    {
        std::printf("%s\n", JX::FileSystem::GetWorkingDirectory().c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: %s screen-shader|shutdown|working-directory\n", argv[0]);
    return 2;
}
