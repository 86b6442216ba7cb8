// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Canvas.h"

#include "Core/Window.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"
#include "DefaultEntries.h"
#include "GlSupport.h"
#include "StdoutCapture.h"
#include "ValuePrinters.h"
#include "WindowSupport.h"

#include <gtest/gtest.h>

#include <type_traits>

using JX::Color;
using JX::Rectanglef;
using JX::Vector2f;
using JX::Vector2u;
using JXTest::FilledBox;
using JXTest::ExpectRectangle;
using JXTest::FindPixels;
using JXTest::Pixel;

// Checks the geometry a JX::Canvas reports, where its picture lands when another target draws it,
// and when drawing it does nothing. The tests on a bare GL context check the getters and the case
// without a window; those with an engine window fill a canvas, draw it into a target, then read
// the pixels back or look at the recorded GL calls. A canvas is filled before it is drawn, and its
// quad and shader come from library defaults that the last test takes away one after the other.
static_assert(std::is_base_of_v<JX::RenderTexture, JX::Canvas>);

namespace
{
    // The fixture takes the plain name Canvas, so the tests spell the engine's class JX::Canvas; a
    // using declaration for that class would make the name ambiguous.
    class Canvas : public JXTest::GlTest
    {
    };

    class CanvasInWindow : public JXTest::EngineWindowTest
    {
    };

}

TEST_F(Canvas, ConstructorsSetResolutionScaleAndDisplaySpace)
{
    JX::Canvas small(Vector2u(64, 32));
    JX::Canvas scaled(Vector2u(512, 256), Vector2f(64.0f, 32.0f));
    JX::Canvas rightHalf(Vector2u(128, 128), Rectanglef(0.5f, 0, 0.5f, 1));
    JX::Canvas both(Vector2u(100, 50), Vector2f(10.0f, 5.0f), Rectanglef(0.25f, 0.5f, 0.5f, 0.25f));

    struct Case
    {
        const char* name;
        // A reference, so the rows check the canvases built above and not copies of them.
        JX::Canvas& canvas;
        Vector2u size;
        Vector2f coordinateScale;
        Rectanglef displaySpace;
    };
    // Without a coordinate scale the expected scale equals the resolution, and without a display
    // space the canvas covers the whole target, 0 to 1 on both axes.
    const Case cases[] = {
        {"resolution only", small, {64, 32}, {64, 32}, Rectanglef(0, 0, 1, 1)},
        {"with a coordinate scale", scaled, {512, 256}, {64, 32}, Rectanglef(0, 0, 1, 1)},
        {"with a display space", rightHalf, {128, 128}, {128, 128}, Rectanglef(0.5f, 0, 0.5f, 1)},
        {"with both", both, {100, 50}, {10, 5}, Rectanglef(0.25f, 0.5f, 0.5f, 0.25f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.canvas.getWidth(), c.size.x);
        EXPECT_EQ(c.canvas.getHeight(), c.size.y);
        EXPECT_EQ(c.canvas.getCoordinateScale(), c.coordinateScale);
        ExpectRectangle(c.canvas.getDisplaySpace(), c.displaySpace);
        EXPECT_TRUE(c.canvas.isLinked());
    }
}

TEST_F(Canvas, WithoutWindowMapsNothingAndDrawsNothing)
{
    JX::Canvas canvas(Vector2u(64, 32));
    JX::Canvas* target = new JX::Canvas(Vector2u(64, 32));
    ASSERT_EQ(JX::Window::GetInstance(), nullptr);

    // Recording starts once both canvases exist, so the GL calls that build them are not counted.
    JXTest::GlCallRecorder recorder;
    // Starts away from zero, so the check below shows that the call really returned (0, 0).
    Vector2f position(7.0f, 7.0f);
    const std::string output = JXTest::CaptureStdout([&] {
        position = canvas.getMousePosition();
        target->draw(&canvas);
    });
    EXPECT_EQ(output, JXTest::LogLine("ERROR", "Canvas", "WindowInstance is nullptr!"));
    EXPECT_EQ(position, Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(recorder.calls().empty());
    recorder.pause();
    delete target;
}

TEST_F(CanvasInWindow, DrawnIntoTheDisplayBufferCoversItsDisplaySpace)
{
    // The right half of the viewport; its own space is 128 x 128 units.
    JX::Canvas* canvas = new JX::Canvas(Vector2u(128, 128), Rectanglef(0.5f, 0, 0.5f, 1));
    canvas->clear(Color(255, 0, 0));
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    // Half the canvas's 128 units on each axis, so the blue quad fills a quarter of it.
    quad.size = Vector2f(64.0f, 64.0f);
    quad.color = Color(0, 0, 255);
    canvas->draw(quad);

    // The display buffer's camera does not move composed canvases.
    m_Window->setOffset(Vector2f(10.0f, 3.0f));
    m_Window->setScale(2.0f);
    m_Window->beginFrame();
    m_Window->draw(canvas);

    // World x 32 to 64 of the 64 x 32 display buffer: pixels 256 to 511. The canvas's
    // bottom-left quarter (blue) lands at the bottom-left of that area.
    const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 512, 256);
    EXPECT_EQ(FindPixels(pixels, [](const Pixel& p) { return p != Pixel(0, 0, 0); }), FilledBox(256, 0, 511, 255));
    // 64 of 128 units is half of the 256 pixel wide area: 128 pixels, from 256 to 383. Box corners
    // are inclusive.
    EXPECT_EQ(FindPixels(pixels, Pixel(0, 0, 255)), FilledBox(256, 0, 383, 127));
    EXPECT_EQ(FindPixels(pixels, Pixel(255, 0, 0)).count, 256 * 256 - 128 * 128);
    delete canvas;
}

TEST_F(CanvasInWindow, DisplaySpaceAboveTheBottomIsPlacedInTheWindowsUnits)
{
    // Both fractions are taken of the window's 64 x 32 units, each on its own axis: x from 16,
    // y from 16, 32 by 8 units, 8 pixels to the unit.
    struct Case
    {
        const char* name;
        Rectanglef displaySpace;
        JXTest::PixelBox covered;
    };
    // The last row traced: x starts at 0.5 * 512 = 256 and runs 0.125 * 512 = 64 pixels, to 319; y
    // starts at 0.25 * 256 = 64 and runs 128 pixels, to 191.
    const Case cases[] = {
        {"a middle band", Rectanglef(0.25f, 0.5f, 0.5f, 0.25f), FilledBox(128, 128, 383, 191)},
        {"the top-left corner", Rectanglef(0.0f, 0.75f, 0.25f, 0.25f), FilledBox(0, 192, 127, 255)},
        {"a quarter up", Rectanglef(0.5f, 0.25f, 0.125f, 0.5f), FilledBox(256, 64, 319, 191)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        JX::Canvas* canvas = new JX::Canvas(Vector2u(64, 64), c.displaySpace);
        canvas->clear(Color(255, 0, 0));
        // The check below counts every pixel that is not black, so red left over from the row
        // before would spoil the box.
        m_Window->beginFrame();
        m_Window->draw(canvas);
        const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 512, 256);
        EXPECT_EQ(FindPixels(pixels, [](const Pixel& p) { return p != Pixel(0, 0, 0); }), c.covered);
        EXPECT_EQ(FindPixels(pixels, Pixel(255, 0, 0)), c.covered);
        delete canvas;
    }
}

TEST_F(CanvasInWindow, WithoutItsShaderOrTheDefaultQuadACanvasDrawsNothing)
{
    JX::RenderTexture target(Vector2u(64, 64));
    JX::Canvas* canvas = new JX::Canvas(Vector2u(16, 16));
    canvas->clear(Color(255, 0, 0));
    {
        // The control case: with quad and shader in place the same draw issues one draw call,
        // which gives the empty recordings below their meaning.
        JXTest::GlCallRecorder recorder;
        target.draw(canvas);
        EXPECT_EQ(recorder.count("glDrawElements"), 1u);
    }

    // No default quad to draw it on.
    JX::VertexArray* quad = JX::RenderTexture::DefaultVertexArray;
    // This pointer is static and shared, so it is put back below before anything else draws. The
    // check in between is an EXPECT, which does not leave the test early as an ASSERT would.
    JX::RenderTexture::DefaultVertexArray = nullptr;
    {
        JXTest::GlCallRecorder recorder;
        target.draw(canvas);
        // The message is evaluated only on failure, when the list has a first call to name.
        EXPECT_TRUE(recorder.calls().empty()) << recorder.calls().front().name;
    }
    JX::RenderTexture::DefaultVertexArray = quad;
    delete canvas;

    // No shader: a canvas made after the textured default is gone has none. The window is
    // given a screen shader of its own first, so that it holds nothing of the deleted one.
    m_Window->setScreenShader(
        new JX::Shader(JX::defaultTexturedVertexShaderSource, JX::defaultTexturedFragmentShaderSource));
    delete JX::ObjectLibrary::DefaultTexturedShader;
    JX::Canvas* bare = nullptr;
    // What the constructor prints is caught and dropped; only the drawing is checked here.
    JXTest::CaptureStdout([&] { bare = new JX::Canvas(Vector2u(16, 16)); });
    bare->clear(Color(255, 0, 0));
    {
        JXTest::GlCallRecorder recorder;
        target.draw(bare);
        EXPECT_TRUE(recorder.calls().empty()) << recorder.calls().front().name;
    }
    delete bare;
}
