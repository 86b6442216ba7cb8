// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// One full-screen redraw of the emulator's display (run under xvfb-run -a -s "-screen 0 1280x1024x24"):
// beginFrame, 2048 unit quads through Window::draw(Polygon&) with the default coloured shader,
// endFrame; against the same frame written straight against GL (PlainGl.h) in the same context.
#include "EngineWindow.h"
#include "PlainGl.h"

#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/RenderTexture.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

namespace
{
    JX::Window* Window = nullptr;
    // Built once and drawn once before any timing: the software rasteriser compiles a program's
    // shader variants at its first draw, which no repetition should pay for.
    PlainGl::Scene Plain;

    void EngineFrame(JX::Polygon& pixel)
    {
        EngineWindow::Frame(Window, pixel);
    }

    void BM_EngineRedraw(benchmark::State& state)
    {
        JX::Polygon pixel(JX::RenderTexture::DefaultVertexArray, false);
        for (auto _ : state)
            EngineFrame(pixel);
        glFinish();
        state.SetItemsProcessed(state.iterations() * PlainGl::Cells);
    }
    BENCHMARK(BM_EngineRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_PlainGlRedraw(benchmark::State& state)
    {
        GLFWwindow* handle = glfwGetCurrentContext();
        for (auto _ : state)
            PlainGl::Redraw(Plain, handle, PlainGl::Cells);
        glFinish();
        state.SetItemsProcessed(state.iterations() * PlainGl::Cells);
    }
    BENCHMARK(BM_PlainGlRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char** argv)
{
    Window = EngineWindow::Open(argc, argv, "Redraw", Plain);
    if (Window == nullptr)
        return 1;
    {
        JX::Polygon pixel(JX::RenderTexture::DefaultVertexArray, false);
        EngineFrame(pixel);
    }
    PlainGl::Redraw(Plain, glfwGetCurrentContext(), PlainGl::Cells);
    glFinish();
    return EngineWindow::RunAndClose(Window, Plain);
}
