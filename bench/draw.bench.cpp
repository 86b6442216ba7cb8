// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Per-draw costs of the engine under Xvfb (run under xvfb-run -a -s "-screen 0 1280x1024x24"):
// one Window::draw(Polygon&) against the same GL calls made directly, and one uniform set
// through the shader's location cache against the bare glUseProgram + glUniform* pair.
// Draws accumulate in the display buffer; the software rasteriser bins and renders them as
// its queue fills, so a draw's time includes its share of the rendering.
#include "EngineWindow.h"
#include "PlainGl.h"

#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace
{
    JX::Window* Window = nullptr;
    // Built and drawn once in main, so no run of the plain benchmark pays for compiling it.
    PlainGl::Scene Plain;

    void BM_DrawPolygon(benchmark::State& state)
    {
        JX::Polygon pixel(JX::RenderTexture::DefaultVertexArray, false);
        Window->beginFrame();
        int cell = 0;
        for (auto _ : state)
        {
            pixel.position =
                JX::Vector2f(static_cast<float>(cell % PlainGl::Columns), static_cast<float>(cell / PlainGl::Columns));
            Window->draw(pixel);
            cell = (cell + 1) % PlainGl::Cells;
        }
        glFinish();
    }
    BENCHMARK(BM_DrawPolygon);

    void BM_PlainGlDrawCell(benchmark::State& state)
    {
        const glm::mat4 view = glm::ortho(0.0f, static_cast<float>(PlainGl::Columns), 0.0f,
                                          static_cast<float>(PlainGl::Rows), -1.0f, 1.0f);
        Window->beginFrame();
        int cell = 0;
        for (auto _ : state)
        {
            PlainGl::DrawCell(Plain, view, cell % PlainGl::Columns, cell / PlainGl::Columns);
            cell = (cell + 1) % PlainGl::Cells;
        }
        glFinish();
    }
    BENCHMARK(BM_PlainGlDrawCell);

    // Uniform sets on the coloured default shader, by name through the location cache, of a
    // matrix that changes every time.
    void SetMatrixByName(benchmark::State& state, const char* name)
    {
        JX::Shader* shader = JX::RenderTexture::DefaultColoredShader;
        glm::mat4 matrix(1.0f);
        for (auto _ : state)
        {
            matrix[3][0] += 1.0f;
            shader->setUniformMatrix4(name, matrix);
        }
    }

    void BM_SetUniformMatrix4(benchmark::State& state)
    {
        SetMatrixByName(state, "u_modelMatrix");
    }
    BENCHMARK(BM_SetUniformMatrix4);

    // A name longer than the string's inline buffer: "u_projectionMatrix" has 18 characters.
    void BM_SetUniformMatrix4LongName(benchmark::State& state)
    {
        SetMatrixByName(state, "u_projectionMatrix");
    }
    BENCHMARK(BM_SetUniformMatrix4LongName);

    void BM_SetUniformVector4f(benchmark::State& state)
    {
        JX::Shader* shader = JX::RenderTexture::DefaultColoredShader;
        float red = 0.0f;
        for (auto _ : state)
        {
            red += 1.0f / 1024.0f;
            shader->setUniformVector4f("u_color", JX::Vector4<float>(red, 1.0f, 1.0f, 1.0f));
        }
    }
    BENCHMARK(BM_SetUniformVector4f);

    // The GL calls of a uniform set with the location already known.
    void BM_PlainGlUniformMatrix4(benchmark::State& state)
    {
        JX::Shader* shader = JX::RenderTexture::DefaultColoredShader;
        const GLint location = shader->getUniformLocation("u_modelMatrix");
        GLint program = 0;
        shader->bind();
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glm::mat4 model(1.0f);
        for (auto _ : state)
        {
            model[3][0] += 1.0f;
            glUseProgram(static_cast<GLuint>(program));
            glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(model));
        }
    }
    BENCHMARK(BM_PlainGlUniformMatrix4);

    // For scale: the framebuffer-size query the presentation makes, a round trip to the X server.
    void BM_GetFramebufferSize(benchmark::State& state)
    {
        GLFWwindow* handle = glfwGetCurrentContext();
        int width = 0;
        int height = 0;
        for (auto _ : state)
        {
            glfwGetFramebufferSize(handle, &width, &height);
            benchmark::DoNotOptimize(width);
        }
    }
    BENCHMARK(BM_GetFramebufferSize)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    Window = EngineWindow::Open(argc, argv, "Draw", Plain);
    if (Window == nullptr)
        return 1;
    // Its shader variants compiled before any timing, as the engine's are by its first draws.
    PlainGl::Redraw(Plain, glfwGetCurrentContext(), 1);
    glFinish();
    return EngineWindow::RunAndClose(Window, Plain);
}
