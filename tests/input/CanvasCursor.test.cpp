// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Canvas.h"

#include "Core/InputManager.h"
#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/RenderTexture.h"
#include "GlSupport.h"
#include "StdoutCapture.h"
#include "ValuePrinters.h"
#include "WindowSupport.h"
#include "XInput.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using JX::Color;
using JX::Rectanglef;
using JX::Rectanglei;
using JX::Vector2f;
using JX::Vector2i;
using JX::Vector2u;
using Position = JX::Vector2<double>;

namespace
{
    // Unprojection goes through a general 4 x 4 inverse: allow a few float ulps around the values.
    constexpr float Tolerance = 1e-4f;

    // A cursor position in window pixels (origin top-left) and where it lands in world units.
    struct CursorCase
    {
        int x;
        int y;
        Vector2f world;
    };

    std::string Describe(const CursorCase& c)
    {
        std::ostringstream text;
        text << "cursor (" << c.x << ", " << c.y << ")";
        return text.str();
    }

    void ExpectWorld(const Vector2f& actual, const Vector2f& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, Tolerance);
        EXPECT_NEAR(actual.y, expected.y, Tolerance);
    }

    // The engine's window as the emulator creates it (512 x 256 pixels showing a 64 x 32 unit
    // space, aspect ratio kept), shown on the X server, with the real pointer moved over it by
    // XTest. The window is deleted by the fixture; canvases made by a test are the test's.
    class CanvasCursor : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
            ASSERT_TRUE(m_Input.isOpen()) << "cannot reach the X server named by DISPLAY with XTest";
            m_Window = JX::Window::CreateWindow("Canvas cursor", Vector2u(512, 256), Vector2u(512, 256),
                                                Vector2f(64.0f, 32.0f), true);
            ASSERT_NE(m_Window, nullptr) << "The engine's window could not be created";
            JXTest::KeepGlLibrariesLoaded();
            m_Handle = JX::InputManager::GetWindowHandle();
            // Away from the screen's origin, with room right of and below the window for the
            // pointer to leave it.
            ASSERT_TRUE(JXTest::ShowAndFocus(m_Input, m_Handle, 200, 150));
        }

        void TearDown() override
        {
            if (JX::Window::GetInstance() != nullptr)
                delete JX::Window::GetInstance();
            JX::InputManager::Reset();
        }

        // Puts the real pointer at (x, y) of the window and waits until the input manager has
        // recorded exactly that position from GLFW's cursor event.
        //
        // X reports pointer motion to a window only while the pointer is inside it, that is up to
        // (width - 1, height - 1); the right and bottom edges (x = width, y = height) lie one past
        // the last pixel. A user still reaches them by dragging: while a button pressed inside
        // the window is held, X keeps reporting motion to that window (its implicit pointer grab),
        // in the window's coordinates, wherever the pointer goes. Points outside the window are
        // reached that way, so the engine sees the same event stream a dragging user produces.
        //
        // GLFW drops motion events at exactly (0, 0) of a window whose cursor it never warped
        // (it takes them for the echo of its own warp), and any position equal to the last one
        // it reported, which starts as (0, 0). So the corner is reached the way a user's pointer
        // arrives there after moving over the window: from outside, the enter event carrying
        // the position.
        ::testing::AssertionResult moveCursor(int x, int y)
        {
            const Vector2i size = m_Window->getSize();
            const bool outside = x < 0 || y < 0 || x >= size.x || y >= size.y;
            const JXTest::XInput::WindowId window = JXTest::X11Window(m_Handle);
            if (x == 0 && y == 0)
            {
                const ::testing::AssertionResult elsewhere = moveCursor(1, 1);
                if (!elsewhere)
                    return elsewhere;
                if (!m_Input.movePointer(window, -1, -1))
                    return ::testing::AssertionFailure() << "pointer not moved out of the window";
            }
            if (outside)
            {
                const int insideX = x < 0 ? 0 : (x >= size.x ? size.x - 1 : x);
                const int insideY = y < 0 ? 0 : (y >= size.y ? size.y - 1 : y);
                if (!m_Input.movePointer(window, insideX, insideY) || !m_Input.pressButton(1))
                    return ::testing::AssertionFailure() << "could not start the drag";
                // The press must have reached the window before the pointer leaves it.
                if (!JXTest::PumpUntil(
                        [&] { return glfwGetMouseButton(m_Handle, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS; }))
                    return ::testing::AssertionFailure() << "GLFW missed the button press";
            }
            if (!m_Input.movePointer(window, x, y))
                return ::testing::AssertionFailure() << "pointer not moved";
            const bool seen = JXTest::PumpUntil(
                [&] { return JX::InputManager::GetMousePosition() == Position(static_cast<double>(x), y); });
            if (outside)
            {
                m_Input.releaseButton(1);
                JXTest::PumpUntil([&] { return glfwGetMouseButton(m_Handle, GLFW_MOUSE_BUTTON_LEFT) == GLFW_RELEASE; });
            }
            if (seen)
                return ::testing::AssertionSuccess();
            const Position recorded = JX::InputManager::GetMousePosition();
            return ::testing::AssertionFailure()
                   << "the input manager recorded (" << recorded.x << ", " << recorded.y << ")";
        }

        // Moves the cursor to each case and compares what `map` makes of it.
        template <typename Map>
        void expectCases(const CursorCase* begin, const CursorCase* end, Map map)
        {
            for (const CursorCase* c = begin; c != end; ++c)
            {
                SCOPED_TRACE(Describe(*c));
                ASSERT_TRUE(moveCursor(c->x, c->y));
                ExpectWorld(map(), c->world);
            }
        }

        JXTest::XInput m_Input;
        JX::Window* m_Window = nullptr;
        GLFWwindow* m_Handle = nullptr;
    };
}

TEST_F(CanvasCursor, DisplayBufferMapsTheCursorInTheWindow)
{
    static const CursorCase cases[] = {
        {0, 0, {0.0f, 32.0f}},
        {256, 128, {32.0f, 16.0f}},
        {512, 256, {64.0f, 0.0f}},
        {64, 192, {8.0f, 8.0f}},
    };
    expectCases(std::begin(cases), std::end(cases), [&] { return m_Window->getMouseWorldPosition(); });
}

TEST_F(CanvasCursor, PixelPositionCountsFramebufferRowsFromTheBottom)
{
    // On X11 a screen unit is a pixel; only the origin moves to the bottom-left corner, where
    // the viewport rectangle has its own.
    ASSERT_TRUE(JXTest::ResizeAndWait(*m_Window, Vector2i(512, 300), Rectanglei(0, 22, 512, 256)));
    EXPECT_EQ(m_Window->getFramebufferSize(), Vector2i(512, 300));
    static const struct
    {
        int x;
        int y;
        Position pixel;
    } cases[] = {{0, 0, {0.0, 300.0}}, {256, 150, {256.0, 150.0}}, {100, 278, {100.0, 22.0}}, {512, 300, {512.0, 0.0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Describe({c.x, c.y, {}}));
        ASSERT_TRUE(moveCursor(c.x, c.y));
        EXPECT_EQ(m_Window->getMousePixelPosition(), c.pixel);
    }
}

TEST_F(CanvasCursor, DisplayBufferMapsTheCursorInTheLetterboxBarsBeyondItsEdges)
{
    ASSERT_TRUE(JXTest::ResizeAndWait(*m_Window, Vector2i(512, 300), Rectanglei(0, 22, 512, 256)));

    static const CursorCase cases[] = {
        {0, 22, {0.0f, 32.0f}},
        {256, 150, {32.0f, 16.0f}},
        // In the bars: not clamped to the display buffer's space.
        {0, 0, {0.0f, 34.75f}},
        {512, 300, {64.0f, -2.75f}},
    };
    expectCases(std::begin(cases), std::end(cases), [&] { return m_Window->getMouseWorldPosition(); });
}

TEST_F(CanvasCursor, HalfWidthCanvasMapsOnlyItsHalfOfTheViewport)
{
    // The right half of the viewport, with a space of its own of 16 x 8 units.
    JX::Canvas* canvas = new JX::Canvas(Vector2u(256, 256), Vector2f(16.0f, 8.0f), Rectanglef(0.5f, 0.0f, 0.5f, 1.0f));

    static const CursorCase cases[] = {
        {256, 128, {0.0f, 4.0f}},  // its left edge
        {512, 128, {16.0f, 4.0f}}, // its right edge, one past the window's last column
        {384, 0, {8.0f, 8.0f}},
        {448, 192, {12.0f, 2.0f}},
        // Left of its area: negative, not clamped.
        {128, 128, {-8.0f, 4.0f}},
        {0, 256, {-16.0f, 0.0f}},
    };
    expectCases(std::begin(cases), std::end(cases), [&] { return canvas->getMousePosition(); });
    delete canvas;
}

TEST_F(CanvasCursor, HalfWidthCanvasInALetterboxedWindow)
{
    ASSERT_TRUE(JXTest::ResizeAndWait(*m_Window, Vector2i(512, 300), Rectanglei(0, 22, 512, 256)));
    // The top half of the viewport: window rows 22 to 150 from the top.
    JX::Canvas* canvas = new JX::Canvas(Vector2u(256, 128), Vector2f(32.0f, 8.0f), Rectanglef(0.0f, 0.5f, 1.0f, 0.5f));

    static const CursorCase cases[] = {
        {0, 22, {0.0f, 8.0f}},        {256, 150, {16.0f, 0.0f}},
        {128, 86, {8.0f, 4.0f}},      {0, 0, {0.0f, 9.375f}}, // top bar
        {512, 278, {32.0f, -8.0f}},                           // the viewport's bottom edge, one past the right column
        {256, 300, {16.0f, -9.375f}},                         // bottom bar, one past the last row
    };
    expectCases(std::begin(cases), std::end(cases), [&] { return canvas->getMousePosition(); });
    delete canvas;
}

TEST_F(CanvasCursor, CameraOffsetAndZoomApplyToTheMapping)
{
    // The pivot of the zoom stays where it is on the screen; the offset is the world point at
    // the bottom-left corner of the unzoomed view.
    struct CameraCase
    {
        const char* name;
        Vector2f offset;
        float scale;
        Vector2f scaleCenter;
        CursorCase cursor;
    };
    static const CameraCase cases[] = {
        {"offset", {10.0f, -5.0f}, 1.0f, {0.5f, 0.5f}, {0, 0, {10.0f, 27.0f}}},
        {"offset", {10.0f, -5.0f}, 1.0f, {0.5f, 0.5f}, {512, 256, {74.0f, -5.0f}}},
        {"zoom 2 about the middle", {0.0f, 0.0f}, 2.0f, {0.5f, 0.5f}, {256, 128, {32.0f, 16.0f}}},
        {"zoom 2 about the middle", {0.0f, 0.0f}, 2.0f, {0.5f, 0.5f}, {0, 0, {16.0f, 24.0f}}},
        {"zoom 2 about the middle", {0.0f, 0.0f}, 2.0f, {0.5f, 0.5f}, {512, 256, {48.0f, 8.0f}}},
        {"zoom 4 about the bottom-left corner", {0.0f, 0.0f}, 4.0f, {0.0f, 0.0f}, {512, 0, {16.0f, 8.0f}}},
        {"zoom 0.5 about the middle", {0.0f, 0.0f}, 0.5f, {0.5f, 0.5f}, {0, 256, {-32.0f, -16.0f}}},
        {"zoom 0 is no zoom", {0.0f, 0.0f}, 0.0f, {0.5f, 0.5f}, {0, 0, {0.0f, 32.0f}}},
        {"offset and zoom 2", {10.0f, 5.0f}, 2.0f, {0.5f, 0.5f}, {0, 0, {26.0f, 29.0f}}},
        {"offset and zoom 2", {10.0f, 5.0f}, 2.0f, {0.5f, 0.5f}, {256, 128, {42.0f, 21.0f}}},
        {"offset and zoom 2", {10.0f, 5.0f}, 2.0f, {0.5f, 0.5f}, {512, 256, {58.0f, 13.0f}}},
    };
    for (const CameraCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Window->setOffset(c.offset);
        m_Window->setScale(c.scale);
        m_Window->setScaleCenter(c.scaleCenter);
        expectCases(&c.cursor, &c.cursor + 1, [&] { return m_Window->getMouseWorldPosition(); });
    }
}

TEST_F(CanvasCursor, AQuadDrawnAtTheMappedPointShowsUnderTheCursor)
{
    // Mouse picking end to end: the canvas is composed into the display buffer, which is
    // presented letterboxed, and a marker put at the mapped point must appear right under the
    // real cursor. The canvas's own camera is moved and zoomed so every step of the way counts.
    ASSERT_TRUE(JXTest::ResizeAndWait(*m_Window, Vector2i(512, 300), Rectanglei(0, 22, 512, 256)));
    JX::Canvas* canvas = new JX::Canvas(Vector2u(256, 256), Vector2f(16.0f, 16.0f), Rectanglef(0.5f, 0.0f, 0.5f, 1.0f));
    canvas->setOffset(Vector2f(3.0f, -2.0f));
    canvas->setScale(1.5f);

    const struct
    {
        int x;
        int y;
    } cursors[] = {{300, 60}, {500, 270}, {400, 150}, {260, 30}};
    for (const auto& cursor : cursors)
    {
        SCOPED_TRACE(Describe({cursor.x, cursor.y, {}}));
        ASSERT_TRUE(moveCursor(cursor.x, cursor.y));
        const Vector2f world = canvas->getMousePosition();

        canvas->clear(Color(0, 0, 255));
        // A marker half a unit wide (12 pixels at this zoom) centred on the mapped point.
        JX::Polygon marker(JX::RenderTexture::DefaultVertexArray, false);
        marker.size = Vector2f(0.5f, 0.5f);
        marker.position = Vector2f(world.x - 0.25f, world.y - 0.25f);
        marker.color = Color(255, 0, 0);
        canvas->draw(marker);
        m_Window->beginFrame();
        m_Window->draw(canvas);
        const JXTest::PixelBuffer frame = JXTest::PresentAndRead(*m_Window);

        // Frame rows count from the bottom; the cursor's from the top. The pixel the cursor
        // points at is the one whose top-left corner is the cursor position.
        const int row = 300 - 1 - cursor.y;
        EXPECT_EQ(frame.at(cursor.x, row), JXTest::Pixel(255, 0, 0));
        const JXTest::PixelBox red = JXTest::FindPixels(frame, JXTest::Pixel(255, 0, 0));
        EXPECT_LE(red.maxX - red.minX, 12);
        EXPECT_LE(red.maxY - red.minY, 12);
    }
    delete canvas;
}

TEST_F(CanvasCursor, AfterTheWindowIsGoneMapsToTheOriginWithAnError)
{
    JX::Canvas* canvas = new JX::Canvas(Vector2u(64, 32));
    ASSERT_TRUE(moveCursor(100, 50));
    ASSERT_NE(canvas->getMousePosition(), Vector2f(0.0f, 0.0f));

    delete m_Window;
    m_Window = nullptr;
    ASSERT_EQ(JX::Window::GetInstance(), nullptr);

    // The canvas outlived the engine (inert now); the cursor recorded earlier is not used.
    Vector2f position(7.0f, 7.0f);
    const std::string output = JXTest::CaptureStdout([&] { position = canvas->getMousePosition(); });
    EXPECT_EQ(output, JXTest::LogLine("ERROR", "Canvas", "WindowInstance is nullptr!"));
    EXPECT_EQ(position, Vector2f(0.0f, 0.0f));
    delete canvas;
}
