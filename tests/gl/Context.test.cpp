// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Context.h"

#include "GlSupport.h"
#include "StdoutCapture.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <dlfcn.h>
#include <unistd.h>

using JXTest::CaptureStdout;
using JXTest::LogLine;

namespace
{
    // While set, every GL entry point the engine asks GLFW for is missing.
    bool RefuseGlEntryPoints = false;

    // Each swap interval asked of GLFW, with the context current at the time. Xvfb's GLX has no
    // swap control, so the request itself is what can be seen.
    std::vector<std::pair<int, GLFWwindow*>> SwapIntervals;

    // Each window hint given to GLFW, in order. Mesa makes a core profile context for 3.3 also
    // when none is asked for, so the request is what shows that the engine asks for one.
    std::vector<std::pair<int, int>> WindowHints;

    // A program's own GLFW error callback: it says what it heard on standard output, where it
    // shows after or before the engine's line.
    void ProgramErrorCallback(int code, const char* description)
    {
        char number[16];
        std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(code));
        std::cout << "program heard GLFW error " << number << ": " << description << '\n' << std::flush;
    }
    void OtherProgramErrorCallback(int, const char*) {}
}

// GLFW is a shared library, so this definition takes the engine's lookups of GL entry points;
// it forwards them unless a test makes the GL loader fail on a real context.
extern "C" GLFWglproc glfwGetProcAddress(const char* name)
{
    using Lookup = GLFWglproc (*)(const char*);
    static const Lookup Real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "glfwGetProcAddress"));
    return RefuseGlEntryPoints ? nullptr : Real(name);
}

// Likewise this one takes the engine's swap interval, and passes it on.
extern "C" void glfwSwapInterval(int interval)
{
    using SetInterval = void (*)(int);
    static const SetInterval Real = reinterpret_cast<SetInterval>(dlsym(RTLD_NEXT, "glfwSwapInterval"));
    SwapIntervals.emplace_back(interval, glfwGetCurrentContext());
    Real(interval);
}

// And this one takes the engine's window hints, and passes them on.
extern "C" void glfwWindowHint(int hint, int value)
{
    using SetHint = void (*)(int, int);
    static const SetHint Real = reinterpret_cast<SetHint>(dlsym(RTLD_NEXT, "glfwWindowHint"));
    WindowHints.emplace_back(hint, value);
    Real(hint, value);
}

namespace
{
    // Context tests start and stop the context themselves; whatever a test leaves up goes down here.
    class Context : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage; }

        void TearDown() override
        {
            if (JX::Context::GetIsInitialized())
                JX::Context::Destroy();
        }

        // Creates the context and checks it came up silently.
        GLFWwindow* create()
        {
            GLFWwindow* window = nullptr;
            bool created = false;
            const std::string out =
                CaptureStdout([&] { created = JX::Context::Create(&window, "Context test", JX::Vector2u(96, 64)); });
            EXPECT_TRUE(created);
            EXPECT_EQ(out, "");
            JXTest::KeepGlLibrariesLoaded();
            return window;
        }
    };

    // Clears the default framebuffer to a colour and reads one pixel back: proof of a working context.
    JXTest::Pixel ClearAndRead(float r, float g, float b)
    {
        glViewport(0, 0, 96, 64);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return JXTest::ReadPixel(10, 10);
    }
}

static_assert(!std::is_default_constructible_v<JX::Context>, "the context is a static service");

TEST_F(Context, CreatesWindowWithCoreContextAndBlending)
{
    EXPECT_FALSE(JX::Context::GetIsInitialized());
    SwapIntervals.clear();
    WindowHints.clear();
    GLFWwindow* window = create();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(JX::Context::GetIsInitialized());
    EXPECT_EQ(glfwGetCurrentContext(), window);
    // Swaps wait for one vertical refresh, in the new context.
    EXPECT_EQ(SwapIntervals, (std::vector<std::pair<int, GLFWwindow*>>{{1, window}}));

    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 64);
    // Only the version and profile hints are set; every other attribute keeps GLFW's default.
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_RESIZABLE), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_DECORATED), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_OPENGL_FORWARD_COMPAT), GLFW_FALSE);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_OPENGL_PROFILE), GLFW_OPENGL_CORE_PROFILE);
    EXPECT_GE(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR) * 10 +
                  glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR),
              33);
    // Asked for, as a driver whose default is a compatibility profile needs it.
    std::map<int, int> hints;
    for (const std::pair<int, int>& hint : WindowHints)
        hints[hint.first] = hint.second;
    EXPECT_EQ(hints[GLFW_CONTEXT_VERSION_MAJOR], 3);
    EXPECT_EQ(hints[GLFW_CONTEXT_VERSION_MINOR], 3);
    EXPECT_EQ(hints[GLFW_OPENGL_PROFILE], GLFW_OPENGL_CORE_PROFILE);
    // And got: the profile GL reports, and a call only a compatibility profile accepts (a vertex
    // attribute without a vertex array object) refused.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(profile, GL_CONTEXT_CORE_PROFILE_BIT);
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glBindVertexArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));

    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &source);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    EXPECT_EQ(ClearAndRead(0.0f, 0.0f, 1.0f), JXTest::Pixel(0, 0, 255));
}

TEST_F(Context, SecondCreateWarnsAndKeepsTheFirst)
{
    GLFWwindow* first = create();
    ASSERT_NE(first, nullptr);

    GLFWwindow* untouched = reinterpret_cast<GLFWwindow*>(&first);
    bool created = true;
    const std::string out =
        CaptureStdout([&] { created = JX::Context::Create(&untouched, "Second", JX::Vector2u(32, 32)); });

    EXPECT_FALSE(created);
    EXPECT_EQ(out, LogLine("WARNING", "Context", "Context is already initialized"));
    EXPECT_EQ(untouched, reinterpret_cast<GLFWwindow*>(&first));
    EXPECT_TRUE(JX::Context::GetIsInitialized());
    EXPECT_EQ(glfwGetCurrentContext(), first);
    EXPECT_EQ(ClearAndRead(1.0f, 0.0f, 0.0f), JXTest::Pixel(255, 0, 0));
}

TEST_F(Context, PrefersX11WhenAWaylandDisplayIsNamedToo)
{
#ifdef GLFW_PLATFORM
    // A Wayland desktop names both; X11 (XWayland there) keeps every window operation and says
    // nothing on standard error, where GLFW left to itself would try Wayland first.
    const char* previous = std::getenv("WAYLAND_DISPLAY");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("WAYLAND_DISPLAY", "jx-no-such-wayland-display", 1);
    GLFWwindow* window = create();
    if (previous != nullptr)
        setenv("WAYLAND_DISPLAY", saved.c_str(), 1);
    else
        unsetenv("WAYLAND_DISPLAY");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(glfwGetPlatform(), GLFW_PLATFORM_X11);
#else
    GTEST_SKIP() << "GLFW 3.3 has no platform choice: X11 is all it knows";
#endif
}

TEST_F(Context, DestroyWhileDownWarnsAndLeavesGlfwAlone)
{
    // GLFW started by someone else must survive: Destroy without a context does not terminate it.
    JX::Context::ChoosePlatform();
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    const std::string out = CaptureStdout([] { JX::Context::Destroy(); });

    EXPECT_EQ(out, LogLine("WARNING", "Context", "Context is not initialized"));
    EXPECT_FALSE(JX::Context::GetIsInitialized());
    EXPECT_NE(glfwGetPrimaryMonitor(), nullptr) << "GLFW was terminated";
    glfwTerminate();
}

TEST_F(Context, CreateDestroyCreateGivesAWorkingSecondContext)
{
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(ClearAndRead(1.0f, 0.0f, 0.0f), JXTest::Pixel(255, 0, 0));

    const std::string out = CaptureStdout([] { JX::Context::Destroy(); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(JX::Context::GetIsInitialized());
    // Terminated: GLFW answers nothing until it is started again.
    EXPECT_EQ(glfwGetPrimaryMonitor(), nullptr);

    GLFWwindow* second = create();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(JX::Context::GetIsInitialized());
    EXPECT_EQ(glfwGetCurrentContext(), second);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_EQ(ClearAndRead(0.0f, 1.0f, 0.0f), JXTest::Pixel(0, 255, 0));
}

TEST_F(Context, LoaderFailureTakesGlfwDownAndLeavesNoWindow)
{
    // Up and down once first: the GL libraries stay loaded for the sanitizer's leak report.
    ASSERT_NE(create(), nullptr);
    JX::Context::Destroy();

    GLFWwindow* window = reinterpret_cast<GLFWwindow*>(&window);
    bool created = true;
    glfwSetErrorCallback(&OtherProgramErrorCallback);
    RefuseGlEntryPoints = true;
    const std::string out =
        CaptureStdout([&] { created = JX::Context::Create(&window, "No GL", JX::Vector2u(64, 64)); });
    RefuseGlEntryPoints = false;
    EXPECT_FALSE(created);
    EXPECT_EQ(out, LogLine("ERROR", "Context", "Failed to initialize GLAD"));
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(JX::Context::GetIsInitialized());
    EXPECT_EQ(glfwGetPrimaryMonitor(), nullptr) << "GLFW is still initialised";
    // The engine went down again: the program's error callback is its own again.
    EXPECT_EQ(glfwSetErrorCallback(nullptr), &OtherProgramErrorCallback);

    // Nothing was left behind: the next start is a normal one.
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(ClearAndRead(0.0f, 1.0f, 0.0f), JXTest::Pixel(0, 255, 0));
}

TEST_F(Context, LogsEachGlfwErrorWithItsCodeAndText)
{
    GLFWwindow* window = create();
    ASSERT_NE(window, nullptr);
    // Misuse GLFW reports: an invalid key, asked twice, gives two lines.
    const std::string out = CaptureStdout([&] {
        glfwGetKey(window, -5);
        glfwGetKey(window, -5);
    });
    EXPECT_EQ(out, LogLine("ERROR", "Context", "GLFW error 0x00010003: Invalid key -5") +
                       LogLine("ERROR", "Context", "GLFW error 0x00010003: Invalid key -5"));

    // The engine's callback goes with the context: the program had none, and has none again.
    JX::Context::Destroy();
    EXPECT_EQ(CaptureStdout([] { glfwGetPrimaryMonitor(); }), "");
    EXPECT_EQ(glfwSetErrorCallback(nullptr), nullptr);
}

// A program's own callback keeps hearing every error while the engine is up, after the engine's
// line, and is the program's again once the engine went down.
TEST_F(Context, TheProgramsErrorCallbackHearsEveryErrorAndComesBack)
{
    glfwSetErrorCallback(&ProgramErrorCallback);
    GLFWwindow* window = create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CaptureStdout([&] { glfwGetKey(window, -5); }),
              LogLine("ERROR", "Context", "GLFW error 0x00010003: Invalid key -5") +
                  "program heard GLFW error 0x00010003: Invalid key -5\n");
    JX::Context::Destroy();
    EXPECT_EQ(CaptureStdout([] { glfwGetPrimaryMonitor(); }),
              "program heard GLFW error 0x00010001: The GLFW library is not initialized\n");

    // Up again: still the program's, not the engine's heard twice. One the program sets while
    // the engine is up is its own choice, and stays.
    window = create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CaptureStdout([&] { glfwGetKey(window, -5); }),
              LogLine("ERROR", "Context", "GLFW error 0x00010003: Invalid key -5") +
                  "program heard GLFW error 0x00010003: Invalid key -5\n");
    glfwSetErrorCallback(&OtherProgramErrorCallback);
    JX::Context::Destroy();
    EXPECT_EQ(glfwSetErrorCallback(nullptr), &OtherProgramErrorCallback);
}

TEST_F(Context, BindingOperationsIssueEveryRequest)
{
    ASSERT_NE(create(), nullptr);
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint vertexArray = 0;
    glGenTextures(1, &texture);
    glGenFramebuffers(1, &framebuffer);
    glGenVertexArrays(1, &vertexArray);
    const GLuint program = glCreateProgram();

    std::vector<JXTest::GlCall> calls;
    {
        JXTest::GlCallRecorder recorder;
        // The same name twice, then 0: no request is skipped.
        JX::Context::BindTexture2D(texture);
        JX::Context::BindTexture2D(texture);
        JX::Context::BindTexture2D(0);
        JX::Context::BindFramebuffer(framebuffer);
        JX::Context::BindFramebuffer(framebuffer);
        JX::Context::BindFramebuffer(0);
        JX::Context::BindVertexArray(vertexArray);
        JX::Context::BindVertexArray(vertexArray);
        JX::Context::BindVertexArray(0);
        JX::Context::UseProgram(program);
        JX::Context::UseProgram(program);
        JX::Context::UseProgram(0);
        calls = recorder.calls();
    }

    // clang-format off
    const std::vector<JXTest::GlCall> expected = {
        {"glBindTexture", GL_TEXTURE_2D, texture},   {"glBindTexture", GL_TEXTURE_2D, texture},
        {"glBindTexture", GL_TEXTURE_2D, 0},         {"glBindFramebuffer", GL_FRAMEBUFFER, framebuffer},
        {"glBindFramebuffer", GL_FRAMEBUFFER, framebuffer}, {"glBindFramebuffer", GL_FRAMEBUFFER, 0},
        {"glBindVertexArray", vertexArray},          {"glBindVertexArray", vertexArray},
        {"glBindVertexArray", 0},                    {"glUseProgram", program},
        {"glUseProgram", program},                   {"glUseProgram", 0},
    };
    // clang-format on
    EXPECT_EQ(calls, expected);

    // A bind is per texture unit: binding the same name on a second unit must reach GL too.
    glActiveTexture(GL_TEXTURE0);
    JX::Context::BindTexture2D(texture);
    glActiveTexture(GL_TEXTURE1);
    JX::Context::BindTexture2D(texture);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    glActiveTexture(GL_TEXTURE0);

    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

// Without a display GLFW cannot make a window. Run in a child process, which drops DISPLAY
// before GLFW is started there; GLFW keeps nothing across glfwTerminate, so the child starts clean.
TEST(ContextWithoutDisplay, CreateFailsAndTerminatesGlfw)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            glfwSetErrorCallback(&ProgramErrorCallback);
            GLFWwindow* window = reinterpret_cast<GLFWwindow*>(&window);
            bool created = true;
            const std::string out =
                CaptureStdout([&] { created = JX::Context::Create(&window, "No display", JX::Vector2u(64, 64)); });
            int failures = 0;
            // GLFW's reason, which the program's callback hears too, then the engine's line: GLFW
            // is asked nothing more once it failed to start.
            const std::string reason = "X11: The DISPLAY environment variable is missing";
            if (JXTest::WithoutGlfwErrorCodes(out) != JXTest::GlfwErrorLine(reason) +
                                                          "program heard GLFW error 0x????????: " + reason + "\n" +
                                                          LogLine("ERROR", "Context", "Failed to create GLFW window"))
            {
                std::fprintf(stderr, "unexpected output: [%s]\n", out.c_str());
                ++failures;
            }
            // The engine is down: the callback is the program's again.
            if (glfwSetErrorCallback(nullptr) != &ProgramErrorCallback)
            {
                std::fprintf(stderr, "the program's error callback was not given back\n");
                ++failures;
            }
            if (created || window != nullptr || JX::Context::GetIsInitialized())
            {
                std::fprintf(stderr, "created=%d window=%p initialized=%d\n", created ? 1 : 0,
                             static_cast<void*>(window), JX::Context::GetIsInitialized() ? 1 : 0);
                ++failures;
            }
            // GLFW was terminated again: without init it reports no monitor.
            if (glfwGetPrimaryMonitor() != nullptr)
            {
                std::fprintf(stderr, "GLFW is still initialised\n");
                ++failures;
            }
            std::fflush(stderr);
            _exit(failures == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
