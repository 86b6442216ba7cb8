// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/InputManager.h"
#include "OpenGL/Context.h"

#include "GlSupport.h"
#include "StdoutCapture.h"
#include "ValuePrinters.h"
#include "XInput.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

using JX::InputManager;
using Position = JX::Vector2<double>;

namespace
{
    constexpr float FrameTime = 0.016f;

    // A real, focused GLFW window (no GL context needed) on the X server, with XTest input.
    // Everything is undone on destruction, the input manager's state included.
    class FocusedWindow
    {
    public:
        ~FocusedWindow()
        {
            InputManager::Reset();
            if (handle)
                glfwDestroyWindow(handle);
            if (m_Initialised)
                glfwTerminate();
        }

        ::testing::AssertionResult open()
        {
            if (!JXTest::HasDisplay())
                return ::testing::AssertionFailure() << JXTest::NoDisplayMessage;
            if (!input.isOpen())
                return ::testing::AssertionFailure() << "cannot reach the X server named by DISPLAY with XTest";
            JX::Context::ChoosePlatform();
            if (glfwInit() != GLFW_TRUE)
                return ::testing::AssertionFailure() << "glfwInit failed";
            m_Initialised = true;
            glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
            glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
            handle = glfwCreateWindow(320, 240, "InputManager test", nullptr, nullptr);
            if (!handle)
                return ::testing::AssertionFailure() << "glfwCreateWindow failed";
            // Away from the origin, where other test windows appear.
            if (!JXTest::ShowAndFocus(input, handle, 700, 600))
                return ::testing::AssertionFailure() << "the window did not get the focus";
            return ::testing::AssertionSuccess();
        }

        // Moves the pointer over the window and waits until GLFW has seen it arrive there.
        ::testing::AssertionResult movePointer(int x, int y)
        {
            if (!input.movePointer(JXTest::X11Window(handle), x, y))
                return ::testing::AssertionFailure() << "pointer not moved";
            const bool seen = JXTest::PumpUntil([&] {
                double cx = -1;
                double cy = -1;
                glfwGetCursorPos(handle, &cx, &cy);
                return cx == x && cy == y;
            });
            return seen ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "GLFW missed the motion";
        }

        // Sends a real key press or release and waits until GLFW reports the new state.
        ::testing::AssertionResult key(JXTest::XInput::KeySym keysym, int glfwKey, bool down)
        {
            if (!(down ? input.pressKey(keysym) : input.releaseKey(keysym)))
                return ::testing::AssertionFailure() << "no keycode for keysym " << keysym;
            const int wanted = down ? GLFW_PRESS : GLFW_RELEASE;
            const bool seen = JXTest::PumpUntil([&] { return glfwGetKey(handle, glfwKey) == wanted; });
            return seen ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "GLFW missed the key";
        }

        // The same for a pointer button (X numbering), seen as GLFW button `glfwButton`.
        ::testing::AssertionResult button(unsigned int xButton, int glfwButton, bool down)
        {
            if (!(down ? input.pressButton(xButton) : input.releaseButton(xButton)))
                return ::testing::AssertionFailure() << "button not sent";
            const int wanted = down ? GLFW_PRESS : GLFW_RELEASE;
            const bool seen = JXTest::PumpUntil([&] { return glfwGetMouseButton(handle, glfwButton) == wanted; });
            return seen ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "GLFW missed the button";
        }

        JXTest::XInput input;
        GLFWwindow* handle = nullptr;

    private:
        bool m_Initialised = false;
    };

    // Edges of one watched code after an Update.
    struct Edges
    {
        bool down;
        bool up;
    };
    Edges EdgesOf(int code)
    {
        return {InputManager::GetKeyDown(code), InputManager::GetKeyUp(code)};
    }
    bool operator==(Edges a, Edges b)
    {
        return a.down == b.down && a.up == b.up;
    }
    void PrintTo(Edges edges, std::ostream* os)
    {
        *os << "{down " << edges.down << ", up " << edges.up << "}";
    }
    constexpr Edges NoEdge{false, false};
    constexpr Edges DownEdge{true, false};
    constexpr Edges UpEdge{false, true};

    std::vector<int> GlfwErrors;
}

TEST(InputManager, WithoutHandleGettersLogAndReportNothing)
{
    // GLFW is not even initialised: any call that reached it would report an error.
    glfwSetErrorCallback([](int code, const char*) { GlfwErrors.push_back(code); });

    GLFWwindow* handle = reinterpret_cast<GLFWwindow*>(1);
    bool key = true;
    bool button = true;
    Position returned(5, 5);
    Position written(5, 5);
    const std::string output = JXTest::CaptureStdout([&] {
        handle = InputManager::GetWindowHandle();
        key = InputManager::GetKey(GLFW_KEY_SPACE);
        button = InputManager::GetMouseButton(GLFW_MOUSE_BUTTON_LEFT);
        returned = InputManager::GetMousePosition();
        InputManager::GetMousePosition(written);
        InputManager::SetCursorMode(InputManager::CURSOR_DISABLED);
        InputManager::AddKeyToWatch(GLFW_KEY_SPACE);
        InputManager::Update(FrameTime);
    });

    std::string expected;
    for (int line = 0; line < 7; ++line)
        expected += JXTest::LogLine("ERROR", "InputManager", "Window handle not set!");
    EXPECT_EQ(output, expected);
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(key);
    EXPECT_FALSE(button);
    EXPECT_EQ(returned, Position(0, 0));
    EXPECT_EQ(written, Position(0, 0));
    // Update stopped before touching the watched code or the cursor.
    EXPECT_EQ(EdgesOf(GLFW_KEY_SPACE), NoEdge);
    EXPECT_EQ(InputManager::GetMouseDelta(), Position(0, 0));
    EXPECT_TRUE(GlfwErrors.empty());
    glfwSetErrorCallback(nullptr);
}

TEST(InputManager, LiveKeyStateFollowsRealKeyEvents)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    InputManager::SetWindowHandle(window.handle);
    EXPECT_EQ(InputManager::GetWindowHandle(), window.handle);

    EXPECT_FALSE(InputManager::GetKey(GLFW_KEY_A));
    ASSERT_TRUE(window.key(XK_a, GLFW_KEY_A, true));
    EXPECT_TRUE(InputManager::GetKey(GLFW_KEY_A));
    EXPECT_FALSE(InputManager::GetKey(GLFW_KEY_B));
    // Never watched: no edges, whatever the key does.
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(GLFW_KEY_A), NoEdge);

    ASSERT_TRUE(window.key(XK_a, GLFW_KEY_A, false));
    EXPECT_FALSE(InputManager::GetKey(GLFW_KEY_A));
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(GLFW_KEY_A), NoEdge);
}

TEST(InputManager, WatchedKeyReportsEachEdgeForOneUpdate)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    InputManager::SetWindowHandle(window.handle);
    const int space = GLFW_KEY_SPACE;
    InputManager::AddKeyToWatch(space);

    // Released since it was added: no up edge.
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), NoEdge);

    ASSERT_TRUE(window.key(XK_space, GLFW_KEY_SPACE, true));
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), DownEdge);
    // Holding does not repeat it.
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), NoEdge);
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), NoEdge);

    ASSERT_TRUE(window.key(XK_space, GLFW_KEY_SPACE, false));
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), UpEdge);
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), NoEdge);

    // Down again after at least one released update.
    ASSERT_TRUE(window.key(XK_space, GLFW_KEY_SPACE, true));
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), DownEdge);

    // Pressed on the update right after its up edge: down, and no longer up.
    ASSERT_TRUE(window.key(XK_space, GLFW_KEY_SPACE, false));
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), UpEdge);
    ASSERT_TRUE(window.key(XK_space, GLFW_KEY_SPACE, true));
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(space), DownEdge);
    ASSERT_TRUE(window.key(XK_space, GLFW_KEY_SPACE, false));
}

// Watched again, a code starts afresh: an edge it was showing is gone at once.
TEST(InputManager, WatchingACodeAgainClearsTheEdgeItShows)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    InputManager::SetWindowHandle(window.handle);
    InputManager::AddKeyToWatch(GLFW_KEY_E);
    InputManager::AddKeyToWatch(GLFW_KEY_R);

    ASSERT_TRUE(window.key(XK_e, GLFW_KEY_E, true));
    ASSERT_TRUE(window.key(XK_r, GLFW_KEY_R, true));
    InputManager::Update(FrameTime);
    ASSERT_EQ(EdgesOf(GLFW_KEY_R), DownEdge);
    InputManager::AddKeyToWatch(GLFW_KEY_R);
    EXPECT_EQ(EdgesOf(GLFW_KEY_R), NoEdge);

    ASSERT_TRUE(window.key(XK_e, GLFW_KEY_E, false));
    InputManager::Update(FrameTime);
    ASSERT_EQ(EdgesOf(GLFW_KEY_E), UpEdge);
    InputManager::AddKeyToWatch(GLFW_KEY_E);
    EXPECT_EQ(EdgesOf(GLFW_KEY_E), NoEdge);
    ASSERT_TRUE(window.key(XK_r, GLFW_KEY_R, false));
}

// The second pass over the same code overwrites the first one's edges.
TEST(InputManager, CodeWatchedTwiceLosesItsDownEdge)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());

    struct Row
    {
        float frameTime;
        bool upEdge; // the first pass's up time is the frame time: only 0 leaves the edge
    };
    constexpr Row rows[] = {{FrameTime, false}, {0.0f, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.frameTime);
        InputManager::Reset();
        InputManager::SetWindowHandle(window.handle);
        InputManager::AddKeyToWatch(GLFW_KEY_W);
        InputManager::AddKeyToWatch(GLFW_KEY_W);

        InputManager::Update(row.frameTime);
        EXPECT_EQ(EdgesOf(GLFW_KEY_W), NoEdge);
        ASSERT_TRUE(window.key(XK_w, GLFW_KEY_W, true));
        InputManager::Update(row.frameTime);
        EXPECT_EQ(EdgesOf(GLFW_KEY_W), NoEdge);
        ASSERT_TRUE(window.key(XK_w, GLFW_KEY_W, false));
        InputManager::Update(row.frameTime);
        EXPECT_EQ(EdgesOf(GLFW_KEY_W), (Edges{false, row.upEdge}));
    }
}

TEST(InputManager, MouseButtonsAreLiveAndWatchable)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    InputManager::SetWindowHandle(window.handle);
    ASSERT_TRUE(window.movePointer(100, 80));

    struct Row
    {
        unsigned int xButton;
        int code; // GLFW's button number, also the watched code
    };
    constexpr Row rows[] = {{1, GLFW_MOUSE_BUTTON_LEFT}, {3, GLFW_MOUSE_BUTTON_RIGHT}, {2, GLFW_MOUSE_BUTTON_MIDDLE}};
    static_assert(GLFW_MOUSE_BUTTON_LEFT == 0, "code 0 is the left button");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        InputManager::AddKeyToWatch(row.code);
        InputManager::Update(FrameTime);
        EXPECT_FALSE(InputManager::GetMouseButton(row.code));

        ASSERT_TRUE(window.button(row.xButton, row.code, true));
        EXPECT_TRUE(InputManager::GetMouseButton(row.code));
        InputManager::Update(FrameTime);
        EXPECT_EQ(EdgesOf(row.code), DownEdge);

        ASSERT_TRUE(window.button(row.xButton, row.code, false));
        EXPECT_FALSE(InputManager::GetMouseButton(row.code));
        InputManager::Update(FrameTime);
        EXPECT_EQ(EdgesOf(row.code), UpEdge);
    }
}

TEST(InputManager, CodeSevenIsTheEighthMouseButton)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    InputManager::SetWindowHandle(window.handle);
    // X buttons 4 to 7 are the wheel; GLFW numbers the ones after them from its fourth button on,
    // so X button 12 is its eighth and last: code 7, the highest that is not a key.
    static_assert(GLFW_MOUSE_BUTTON_8 == 7 && GLFW_MOUSE_BUTTON_LAST == 7, "code 7 is the last button");
    const JXTest::XInput::WindowId x11 = JXTest::X11Window(window.handle);
    const auto sendAndWait = [&](bool down) {
        if (!window.input.sendButton(x11, 12, down, 100, 80))
            return false;
        const int wanted = down ? GLFW_PRESS : GLFW_RELEASE;
        return JXTest::PumpUntil([&] { return glfwGetMouseButton(window.handle, GLFW_MOUSE_BUTTON_8) == wanted; });
    };

    GlfwErrors.clear();
    glfwSetErrorCallback([](int code, const char*) { GlfwErrors.push_back(code); });
    InputManager::AddKeyToWatch(7);
    InputManager::Update(FrameTime);
    ASSERT_TRUE(sendAndWait(true)) << "GLFW missed the button";
    EXPECT_TRUE(InputManager::GetMouseButton(7));
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(7), DownEdge);
    ASSERT_TRUE(sendAndWait(false)) << "GLFW missed the button";
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(7), UpEdge);
    glfwSetErrorCallback(nullptr);
    // Asked of the keyboard, code 7 would be an invalid key.
    EXPECT_EQ(GlfwErrors, std::vector<int>{});
}

TEST(InputManager, CursorPositionAndDeltaFollowTheRealPointer)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    ASSERT_TRUE(window.movePointer(30, 40));

    // The position is there as soon as the handle is, before any event poll.
    InputManager::SetWindowHandle(window.handle);
    EXPECT_EQ(InputManager::GetMousePosition(), Position(30, 40));

    // The first update takes the whole position as movement.
    InputManager::Update(FrameTime);
    EXPECT_EQ(InputManager::GetMouseDelta(), Position(30, 40));

    ASSERT_TRUE(window.movePointer(50, 45));
    ASSERT_TRUE(JXTest::PumpUntil([] { return InputManager::GetMousePosition() == Position(50, 45); }));
    Position written;
    InputManager::GetMousePosition(written);
    EXPECT_EQ(written, Position(50, 45));
    // The delta only changes with Update.
    EXPECT_EQ(InputManager::GetMouseDelta(), Position(30, 40));

    InputManager::Update(FrameTime);
    Position delta;
    InputManager::GetMouseDelta(delta);
    EXPECT_EQ(delta, Position(20, 5));
    EXPECT_EQ(InputManager::GetMouseDelta(), Position(20, 5));

    ASSERT_TRUE(window.movePointer(10, 200));
    ASSERT_TRUE(JXTest::PumpUntil([] { return InputManager::GetMousePosition() == Position(10, 200); }));
    InputManager::Update(FrameTime);
    EXPECT_EQ(InputManager::GetMouseDelta(), Position(-40, 155));

    // No movement since the last update.
    InputManager::Update(FrameTime);
    EXPECT_EQ(InputManager::GetMouseDelta(), Position(0, 0));
}

namespace
{
    // What the application's own cursor callback saw.
    std::vector<Position> AppCursorEvents;
    void AppCursorCallback(GLFWwindow*, double x, double y)
    {
        AppCursorEvents.emplace_back(x, y);
    }

    // Stand-ins for callbacks other parts of a program install; never expected to run here.
    void FramebufferSize(GLFWwindow*, int, int) {}
    void Key(GLFWwindow*, int, int, int, int) {}
    void MouseButton(GLFWwindow*, int, int, int) {}
    void CursorEnter(GLFWwindow*, int) {}
    void Scroll(GLFWwindow*, double, double) {}
}

TEST(InputManager, CursorCallbackChainsAndOtherCallbacksStay)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    GLFWwindow* w = window.handle;
    glfwSetCursorPosCallback(w, AppCursorCallback);
    glfwSetFramebufferSizeCallback(w, FramebufferSize);
    glfwSetKeyCallback(w, Key);
    glfwSetMouseButtonCallback(w, MouseButton);
    glfwSetCursorEnterCallback(w, CursorEnter);
    glfwSetScrollCallback(w, Scroll);

    InputManager::SetWindowHandle(w);
    // Handing the same window over twice must not chain our callback to itself.
    InputManager::SetWindowHandle(w);

    EXPECT_EQ(glfwSetFramebufferSizeCallback(w, FramebufferSize), &FramebufferSize);
    EXPECT_EQ(glfwSetKeyCallback(w, Key), &Key);
    EXPECT_EQ(glfwSetMouseButtonCallback(w, MouseButton), &MouseButton);
    EXPECT_EQ(glfwSetCursorEnterCallback(w, CursorEnter), &CursorEnter);
    EXPECT_EQ(glfwSetScrollCallback(w, Scroll), &Scroll);

    AppCursorEvents.clear();
    ASSERT_TRUE(window.movePointer(60, 70));
    ASSERT_TRUE(JXTest::PumpUntil([] { return InputManager::GetMousePosition() == Position(60, 70); }));
    ASSERT_FALSE(AppCursorEvents.empty());
    EXPECT_EQ(AppCursorEvents.back(), Position(60, 70));
}

TEST(InputManager, CursorModesAreSetAndKeepThePositionTrue)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    ASSERT_TRUE(window.movePointer(40, 50));
    InputManager::SetWindowHandle(window.handle);

    // What a query of GLFW would return now.
    const auto queried = [&] {
        Position p;
        glfwGetCursorPos(window.handle, &p.x, &p.y);
        return p;
    };

    InputManager::SetCursorMode(InputManager::CURSOR_HIDDEN);
    EXPECT_EQ(glfwGetInputMode(window.handle, GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    EXPECT_EQ(InputManager::GetMousePosition(), queried());

    InputManager::SetCursorMode(InputManager::CURSOR_DISABLED);
    EXPECT_EQ(glfwGetInputMode(window.handle, GLFW_CURSOR), GLFW_CURSOR_DISABLED);
    EXPECT_EQ(InputManager::GetMousePosition(), Position(40, 50));

    // Disabled, the pointer drives a virtual position; the real pointer goes back to (40, 50)
    // when the cursor returns, without any cursor event.
    ASSERT_TRUE(window.input.movePointer(JXTest::X11Window(window.handle), 200, 150));
    ASSERT_TRUE(JXTest::PumpUntil([] { return InputManager::GetMousePosition() != Position(40, 50); }));

    InputManager::SetCursorMode(InputManager::CURSOR_NORMAL);
    EXPECT_EQ(glfwGetInputMode(window.handle, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    EXPECT_EQ(queried(), Position(40, 50));
    EXPECT_EQ(InputManager::GetMousePosition(), Position(40, 50));

    // Any other value changes nothing.
    InputManager::SetCursorMode(static_cast<InputManager::CursorMode>(3));
    EXPECT_EQ(glfwGetInputMode(window.handle, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}

TEST(InputManager, ResetForgetsHandleAndWatchedCodes)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    ASSERT_TRUE(window.movePointer(15, 25));
    InputManager::SetWindowHandle(window.handle);
    InputManager::AddKeyToWatch(GLFW_KEY_E);
    ASSERT_TRUE(window.key(XK_e, GLFW_KEY_E, true));
    InputManager::Update(FrameTime);
    ASSERT_EQ(EdgesOf(GLFW_KEY_E), DownEdge);

    InputManager::Reset();
    EXPECT_EQ(EdgesOf(GLFW_KEY_E), NoEdge);
    EXPECT_EQ(InputManager::GetMouseDelta(), Position(0, 0));
    const std::string output = JXTest::CaptureStdout([] { InputManager::GetWindowHandle(); });
    EXPECT_EQ(output, JXTest::LogLine("ERROR", "InputManager", "Window handle not set!"));

    // Usable again, starting from scratch: the first update reports the absolute position.
    InputManager::SetWindowHandle(window.handle);
    InputManager::AddKeyToWatch(GLFW_KEY_E);
    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(GLFW_KEY_E), DownEdge);
    EXPECT_EQ(InputManager::GetMouseDelta(), Position(15, 25));
}

// Each question is answered for its own code, however the questions alternate, and the edges stay
// true while unwatched codes asked about and codes watched later make the maps grow many times over.
TEST(InputManager, EdgesHoldWhileTheMapsGrowAndQuestionsAlternate)
{
    FocusedWindow window;
    ASSERT_TRUE(window.open());
    InputManager::SetWindowHandle(window.handle);
    InputManager::AddKeyToWatch(GLFW_KEY_E);
    InputManager::AddKeyToWatch(GLFW_KEY_R);
    ASSERT_TRUE(window.key(XK_e, GLFW_KEY_E, true));
    InputManager::Update(FrameTime);
    ASSERT_EQ(EdgesOf(GLFW_KEY_E), DownEdge);

    // Unwatched codes, each asked once, and watched codes no key ever presses.
    for (int code = 1000; code < 1300; ++code)
        EXPECT_EQ(EdgesOf(code), NoEdge) << code;
    for (int code = 2000; code < 2100; ++code)
        InputManager::AddKeyToWatch(code);
    EXPECT_EQ(EdgesOf(GLFW_KEY_E), DownEdge);

    ASSERT_TRUE(window.key(XK_e, GLFW_KEY_E, false));
    ASSERT_TRUE(window.key(XK_r, GLFW_KEY_R, true));
    InputManager::Update(FrameTime);
    struct Row
    {
        int code;
        Edges edges;
    };
    constexpr Row rows[] = {
        {GLFW_KEY_E, UpEdge},   {GLFW_KEY_R, DownEdge}, {GLFW_KEY_E, UpEdge},   {2050, NoEdge},
        {GLFW_KEY_R, DownEdge}, {1000, NoEdge},         {GLFW_KEY_R, DownEdge}, {GLFW_KEY_R, DownEdge},
    };
    for (const Row& row : rows)
        EXPECT_EQ(EdgesOf(row.code), row.edges) << row.code;

    InputManager::Update(FrameTime);
    EXPECT_EQ(EdgesOf(GLFW_KEY_E), NoEdge);
    EXPECT_EQ(EdgesOf(GLFW_KEY_R), NoEdge);
    ASSERT_TRUE(window.key(XK_r, GLFW_KEY_R, false));
}
