// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Cost of InputManager::Update on a real X server (run under xvfb-run -a), against the same
// loop plus the two cursor queries a design that asks GLFW for the cursor on every Update
// would make. Each glfwGetCursorPos is a round trip to the X server.
#include "Core/InputManager.h"
#include "OpenGL/Context.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
    GLFWwindow* Window = nullptr;

    // Update as built: the cursor comes from the position GLFW's events recorded.
    void BM_Update(benchmark::State& state)
    {
        for (auto _ : state)
            JX::InputManager::Update(0.001f);
    }
    BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

    // The same Update plus two glfwGetCursorPos calls, the literal design's two reads.
    void BM_UpdateQueryingCursorTwice(benchmark::State& state)
    {
        double x = 0.0;
        double y = 0.0;
        for (auto _ : state)
        {
            JX::InputManager::Update(0.001f);
            glfwGetCursorPos(Window, &x, &y);
            glfwGetCursorPos(Window, &x, &y);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    }
    BENCHMARK(BM_UpdateQueryingCursorTwice)->Unit(benchmark::kMicrosecond);

    // For scale: one event poll with nothing pending, which the window does once per frame.
    void BM_PollEvents(benchmark::State& state)
    {
        for (auto _ : state)
            glfwPollEvents();
    }
    BENCHMARK(BM_PollEvents)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    JX::Context::ChoosePlatform();
    if (glfwInit() != GLFW_TRUE)
    {
        std::fprintf(stderr, "glfwInit failed: run under xvfb-run -a\n");
        return 1;
    }
    // Input needs no GL context.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    Window = glfwCreateWindow(320, 240, "input_update bench", nullptr, nullptr);
    if (!Window)
    {
        std::fprintf(stderr, "glfwCreateWindow failed\n");
        glfwTerminate();
        return 1;
    }
    glfwPollEvents();

    // One watched key, as the emulator watches the space bar.
    JX::InputManager::SetWindowHandle(Window);
    JX::InputManager::AddKeyToWatch(GLFW_KEY_SPACE);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    JX::InputManager::Reset();
    glfwDestroyWindow(Window);
    glfwTerminate();
    return 0;
}
