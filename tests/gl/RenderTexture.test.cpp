// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/RenderTexture.h"

#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"
#include "GlSupport.h"
#include "StdoutCapture.h"
#include "ValuePrinters.h"
#include "WindowSupport.h"

#include <glad/gl.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using JX::Color;
using JX::Rectanglef;
using JX::Vector2f;
using JX::Vector2u;
using JXTest::FilledBox;
using JXTest::FindLitPixels;
using JXTest::FindPixels;
using JXTest::Pixel;
using JXTest::PixelBox;
using JXTest::ReadRenderTexture;

// A target deletes its own framebuffer and texture names when released, so a copy holding the same
// names would delete them a second time. Being an Object is what lets the chain unlink it and the
// library find it by name.
static_assert(!std::is_copy_constructible_v<JX::RenderTexture>);
static_assert(std::is_base_of_v<JX::Object, JX::RenderTexture>);

namespace
{
    // Rotations are in radians and positive ones turn counter-clockwise, so the cases below write
    // Pi / 2 for a quarter turn and -Pi / 2 for a clockwise one.
    constexpr float Pi = 3.14159265358979f;

    // A 512 x 256 target whose coordinate space is 64 x 32 units (8 pixels per unit),
    // cleared to opaque black and bound.
    class RenderTexture : public JXTest::GlTest
    {
    protected:
        void SetUp() override
        {
            // A fatal assertion in the base fixture returns only from the base function. Without
            // the check that follows, the target would be built with the base fixture's setup
            // incomplete.
            GlTest::SetUp();
            if (HasFatalFailure())
                return;
            m_Target = new JX::RenderTexture(Vector2u(512, 256), Vector2f(64.0f, 32.0f));
            // The clear leaves this target bound, and draw() binds no framebuffer itself. A test
            // that builds another target first loses that binding, so it has to clear or bind
            // m_Target again before drawing into it.
            m_Target->clear(Color(0, 0, 0, 255));
        }

        void TearDown() override
        {
            // The target goes before the base fixture is taken down, while its framebuffer and
            // texture can still be deleted through GL. A null pointer is fine here: set-up may
            // have stopped early, or the test may have deleted the target and reset the member.
            delete m_Target;
            GlTest::TearDown();
        }

        // A unit quad of the default geometry with the coloured default shader.
        void drawQuad(Vector2f position, Vector2f size = Vector2f(1.0f, 1.0f), Color color = Color(255))
        {
            // The default vertex array is read from the static pointer at each call, so the quad
            // uses whichever default is current. No texture is set, which makes size count as
            // units: the default (1, 1) covers 8 x 8 pixels on the fixture's target.
            JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
            quad.position = position;
            quad.size = size;
            quad.color = color;
            m_Target->draw(quad);
        }

        JX::RenderTexture* m_Target = nullptr;
    };

    // Fills a 16 x 16 RGBA texture: columns 0 to 7 red, 8 to 15 green.
    void UploadHalves(JX::Texture& texture)
    {
        // Every row holds the same bytes, so the vertical order of the upload cannot affect a
        // result; only the choice of columns can. The whole image is 16 * 16 * 4 = 1024 bytes.
        std::vector<unsigned char> bytes;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const bool left = x < 8;
                bytes.insert(bytes.end(), {static_cast<unsigned char>(left ? 255 : 0),
                                           static_cast<unsigned char>(left ? 0 : 255), 0, 255});
            }
        texture.uploadTextureData(bytes.data(), 16, 16, 4);
    }

    // Compares with exact equality, which suits only expected values a float holds without
    // rounding. glm indexes the column first, so [3][0] is the x translation and a failure names
    // the element in that order.
    void ExpectMatricesEqual(const glm::mat4& actual, const glm::mat4& expected)
    {
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(actual[column][row], expected[column][row]) << "element [" << column << "][" << row << "]";
    }
}

TEST_F(RenderTexture, ConstructsWithItsCameraAtRest)
{
    // With no coordinate space given, the target takes its pixel size as one: 100 x 50 pixels give
    // 100 x 50 units, one pixel each. The fixture's target, given 64 x 32 units, shows the other
    // constructor path further down.
    JX::RenderTexture plain(Vector2u(100, 50));
    EXPECT_EQ(plain.getWidth(), 100u);
    EXPECT_EQ(plain.getHeight(), 50u);
    EXPECT_EQ(plain.getCoordinateScale(), Vector2f(100.0f, 50.0f));
    EXPECT_EQ(plain.getOffset(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(plain.getScale(), 1.0f);
    EXPECT_EQ(plain.getScaleCenter(), Vector2f(0.5f, 0.5f));
    ASSERT_NE(plain.getColorTexture(), nullptr);
    EXPECT_EQ(plain.getColorTexture()->getWidth(), 100);
    EXPECT_EQ(plain.getColorTexture()->getHeight(), 50);

    EXPECT_EQ(m_Target->getCoordinateScale(), Vector2f(64.0f, 32.0f));
    // The target class keeps its own static pointers to the defaults. They must be the library's
    // very objects, since draws and other tests here reach the defaults through either name.
    EXPECT_EQ(JX::RenderTexture::DefaultVertexArray, JX::ObjectLibrary::DefaultVertexArray);
    EXPECT_EQ(JX::RenderTexture::DefaultTexturedShader, JX::ObjectLibrary::DefaultTexturedShader);
    EXPECT_EQ(JX::RenderTexture::DefaultColoredShader, JX::ObjectLibrary::DefaultColoredShader);

    plain.setOffset(Vector2f(1.0f, 2.0f));
    // setOffset replaces and addOffset accumulates: (1, 2) + (0.5, -4) = (1.5, -2). Reading
    // everything back after the last setter also shows that none of them disturbs another's value.
    plain.addOffset(Vector2f(0.5f, -4.0f));
    plain.setScale(3.0f);
    plain.setScaleCenter(Vector2f(0.0f, 1.0f));
    plain.setCoordinateScale(Vector2f(10.0f, 5.0f));
    EXPECT_EQ(plain.getOffset(), Vector2f(1.5f, -2.0f));
    EXPECT_EQ(plain.getScale(), 3.0f);
    EXPECT_EQ(plain.getScaleCenter(), Vector2f(0.0f, 1.0f));
    EXPECT_EQ(plain.getCoordinateScale(), Vector2f(10.0f, 5.0f));
}

TEST_F(RenderTexture, AllocatesAFramebufferWithItsTextureAttached)
{
    // The value starts at -1 so that a query which wrote nothing cannot pass for binding 0.
    const auto integer = [](GLenum name) {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    };
    // The fixture's target is bound: allocation leaves none bound, and its own viewport.
    JX::RenderTexture target(Vector2u(64, 32));
    // Draw and read bindings are separate state in GL, and binding GL_FRAMEBUFFER sets both. Each
    // is checked, since a leftover read binding would send a later read to the wrong buffer.
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), 0);
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 64, 32}));

    // The attachment queries below act on the bound framebuffer. With the default framebuffer
    // bound, GL_COLOR_ATTACHMENT0 is not a valid attachment to ask about, so the bind has to come
    // first.
    target.bind();
    EXPECT_NE(integer(GL_FRAMEBUFFER_BINDING), 0);
    const auto attachment = [](GLenum parameter) {
        GLint value = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, parameter, &value);
        return value;
    };
    EXPECT_EQ(attachment(GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), static_cast<GLint>(GL_TEXTURE));
    // The attached name must be that of the texture the target hands out; otherwise draws would
    // land in one image while callers sample another.
    EXPECT_EQ(static_cast<GLuint>(attachment(GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
              target.getColorTexture()->getTextureID());
    EXPECT_EQ(attachment(GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(RenderTexture, PolygonAtThreeFiveCoversItsPixels)
{
    // At 8 pixels per unit, (3, 5) starts at pixel (24, 40), and one unit reaches to 31 and 47.
    // The box corners are inclusive, so 24 to 31 is 8 pixels.
    drawQuad(Vector2f(3.0f, 5.0f), Vector2f(1.0f, 1.0f), Color(200, 100, 50));
    const JXTest::PixelBuffer pixels = ReadRenderTexture(*m_Target);
    EXPECT_EQ(FindLitPixels(pixels), FilledBox(24, 40, 31, 47));
    EXPECT_EQ(pixels.at(24, 40), Pixel(200, 100, 50));
}

TEST_F(RenderTexture, CameraOffsetAndZoomMoveTheView)
{
    // Pixels follow 8 * (zoom * (position - offset - pivot) + pivot), the pivot being scaleCenter
    // times the coordinate space. For zoom -1 about the middle, x 3 and 4 go to 61 and 60 units,
    // so the quad covers pixels 480 to 487. In the row that mixes both, offset first gives 2 * (10
    // - 10) = 0; zooming first would give 2 * 10 - 10 = 10 units, pixel 80.
    struct Case
    {
        const char* name;
        Vector2f offset;
        float scale;
        Vector2f scaleCenter;
        Vector2f position;
        PixelBox expected;
    };
    // clang-format off
    const Case cases[] = {
        {"offset (10, 0) puts world (10, 0) at the corner", {10, 0}, 1.0f, {0.5f, 0.5f}, {10, 0}, FilledBox(0, 0, 7, 7)},
        {"zoom 2 keeps the centre and doubles the quad", {0, 0}, 2.0f, {0.5f, 0.5f}, {32, 16},
         FilledBox(256, 128, 271, 143)},
        {"zoom 2 about the bottom-left corner", {0, 0}, 2.0f, {0, 0}, {3, 5}, FilledBox(48, 80, 63, 95)},
        {"zoom 0 is no zoom", {0, 0}, 0.0f, {0.5f, 0.5f}, {3, 5}, FilledBox(24, 40, 31, 47)},
        {"offset first, then zoom about the view's pivot", {10, 0}, 2.0f, {0, 0}, {10, 0}, FilledBox(0, 0, 15, 15)},
        {"negative zoom mirrors about the pivot", {0, 0}, -1.0f, {0.5f, 0.5f}, {3, 5},
         FilledBox(480, 208, 487, 215)},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row sets offset, zoom and pivot in full, so no camera state carries over from the
        // row before. The clear then removes the previous quad, which would otherwise widen the
        // box of lit pixels.
        m_Target->setOffset(c.offset);
        m_Target->setScale(c.scale);
        m_Target->setScaleCenter(c.scaleCenter);
        m_Target->clear(Color(0, 0, 0, 255));
        drawQuad(c.position);
        EXPECT_EQ(FindLitPixels(ReadRenderTexture(*m_Target)), c.expected);
    }
}

TEST_F(RenderTexture, EveryCameraSetterReachesTheNextDraw)
{
    // Between two draws of the unit quad at (30, 14), one setter changes the camera; the second
    // draw must land where the new camera puts it. Each step builds on the ones before.
    struct Step
    {
        // The change is a plain function pointer, which the lambdas convert to because they
        // capture nothing. The boxes depend on the order of the rows: with zoom 2 about (32, 16),
        // x 30 goes to 2 * (30 - 32) + 32 = 28 units, pixel 224; once the pivot moves to (0, 0) it
        // goes to 60 units, pixel 480.
        const char* name;
        void (*change)(JX::RenderTexture&);
        PixelBox expected;
    };
    const Step steps[] = {
        {"setScale 2 about the middle", [](JX::RenderTexture& t) { t.setScale(2.0f); }, FilledBox(224, 96, 239, 111)},
        {"setScaleCenter (0, 0)", [](JX::RenderTexture& t) { t.setScaleCenter(Vector2f(0.0f, 0.0f)); },
         FilledBox(480, 224, 495, 239)},
        {"setScale 1", [](JX::RenderTexture& t) { t.setScale(1.0f); }, FilledBox(240, 112, 247, 119)},
        {"setCoordinateScale (128, 64)", [](JX::RenderTexture& t) { t.setCoordinateScale(Vector2f(128.0f, 64.0f)); },
         FilledBox(120, 56, 123, 59)},
        {"setOffset (1, 1)", [](JX::RenderTexture& t) { t.setOffset(Vector2f(1.0f, 1.0f)); },
         FilledBox(116, 52, 119, 55)},
        {"addOffset (1, 0)", [](JX::RenderTexture& t) { t.addOffset(Vector2f(1.0f, 0.0f)); },
         FilledBox(112, 52, 115, 55)},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // This draw uses the old camera, so anything kept from its projection is in place before
        // the setter runs. A setter that left a stale matrix behind would put the second quad at
        // the old spot. The clear in between wipes this first quad.
        drawQuad(Vector2f(30.0f, 14.0f));
        step.change(*m_Target);
        m_Target->clear(Color(0, 0, 0, 255));
        drawQuad(Vector2f(30.0f, 14.0f));
        EXPECT_EQ(FindLitPixels(ReadRenderTexture(*m_Target)), step.expected);
    }
}

TEST_F(RenderTexture, ProjectionMatricesHoldTheHandWorkedCamera)
{
    // World x lands at 2 * (s * (x - offset - pivot) + pivot) / width - 1 in clip space, y alike;
    // z is scaled by -s. Every value is a short binary fraction, so the products are exact.
    struct Case
    {
        // The two flags leave a part of the camera out of the matrix without changing the stored
        // camera. For offset (8, -4) at zoom 1, tx = 2 * -8 / 64 - 1 = -1.25 and ty = 2 * 4 / 32 -
        // 1 = -0.75. For zoom 2 about (16, 24), tx = 2 * (2 * -16 + 16) / 64 - 1 = -1.5.
        const char* name;
        Vector2f coordinateScale;
        Vector2f offset;
        float scale;
        Vector2f scaleCenter;
        bool applyScale;
        bool applyOffset;
        float xx, yy, zz, tx, ty;
    };
    // clang-format off
    const Case cases[] = {
        {"at rest: the orthographic projection", {64, 32}, {0, 0}, 1.0f, {0.5f, 0.5f}, true, true,
         2.0f / 64, 2.0f / 32, -1.0f, -1.0f, -1.0f},
        {"offset (8, -4)", {64, 32}, {8, -4}, 1.0f, {0.5f, 0.5f}, true, true, 2.0f / 64, 2.0f / 32, -1.0f, -1.25f, -0.75f},
        {"offset left out", {64, 32}, {8, -4}, 1.0f, {0.5f, 0.5f}, true, false, 2.0f / 64, 2.0f / 32, -1.0f, -1.0f, -1.0f},
        {"zoom 2 about (16, 24)", {64, 32}, {0, 0}, 2.0f, {0.25f, 0.75f}, true, true, 4.0f / 64, 4.0f / 32, -2.0f, -1.5f,
         -2.5f},
        {"zoom left out", {64, 32}, {0, 0}, 2.0f, {0.25f, 0.75f}, false, true, 2.0f / 64, 2.0f / 32, -1.0f, -1.0f, -1.0f},
        {"zoom 0 is no zoom", {64, 32}, {4, 2}, 0.0f, {0.5f, 0.5f}, true, true, 2.0f / 64, 2.0f / 32, -1.0f, -1.125f,
         -1.125f},
        {"zoom 0.5 about the middle, offset left out", {512, 256}, {-16, 8}, 0.5f, {0.5f, 0.5f}, true, false,
         1.0f / 512, 1.0f / 256, -0.5f, -0.5f, -0.5f},
        {"zoom 0.5 about the middle after offset (-16, 8)", {512, 256}, {-16, 8}, 0.5f, {0.5f, 0.5f}, true, true,
         1.0f / 512, 1.0f / 256, -0.5f, -0.46875f, -0.53125f},
        {"zoom -2 about the bottom-right corner after offset (0.5, 0)", {4, 8}, {0.5f, 0}, -2.0f, {1, 0}, true, true,
         -1.0f, -0.5f, 2.0f, 5.5f, -1.0f},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All four camera values are set for every row, because they stay on the target until
        // replaced.
        m_Target->setCoordinateScale(c.coordinateScale);
        m_Target->setOffset(c.offset);
        m_Target->setScale(c.scale);
        m_Target->setScaleCenter(c.scaleCenter);
        // Starting from the identity makes the check cover all sixteen elements: those not
        // assigned below must be exactly 0, and the last one on the diagonal exactly 1. Column 3
        // holds the translation.
        glm::mat4 expected(1.0f);
        expected[0][0] = c.xx;
        expected[1][1] = c.yy;
        expected[2][2] = c.zz;
        expected[3][0] = c.tx;
        expected[3][1] = c.ty;
        ExpectMatricesEqual(m_Target->createProjectionMatrix(c.applyScale, c.applyOffset), expected);
    }
}

TEST_F(RenderTexture, ModelMatricesPlaceTheQuadsCorners)
{
    // Where the unit quad's corners (0, 0), (1, 0) and (0, 1) land, worked out by hand: scaled
    // to the size, turned counter-clockwise about the centre (a fraction of the size), moved to
    // the position. Three corners fix the whole placement; z stays as it is.
    struct Case
    {
        // Worked for the quarter turn about the middle: the 2 x 1 quad's centre is (1, 0.5) from
        // its corner, so the corner sits at (-1, -0.5) from the centre. Turned it is (0.5, -1),
        // and adding the centre and the position (10, 10) gives (11.5, 9.5).
        const char* name;
        Vector2f position;
        Vector2f size;
        float rotation;
        Vector2f rotationCenter;
        glm::vec2 origin, unitX, unitY;
    };
    const float root3 = std::sqrt(3.0f);
    // clang-format off
    const Case cases[] = {
        {"moved only", {3, 5}, {1, 1}, 0.0f, {0.5f, 0.5f}, {3, 5}, {4, 5}, {3, 6}},
        {"sized and moved", {-2.5f, 7}, {4, 0.25f}, 0.0f, {0, 0}, {-2.5f, 7}, {1.5f, 7}, {-2.5f, 7.25f}},
        {"a quarter turn about the middle", {10, 10}, {2, 1}, Pi / 2, {0.5f, 0.5f}, {11.5f, 9.5f}, {11.5f, 11.5f},
         {10.5f, 9.5f}},
        {"a quarter turn clockwise about the bottom middle", {1, 2}, {3, 4}, -Pi / 2, {0.5f, 0}, {2.5f, 3.5f},
         {2.5f, 0.5f}, {6.5f, 3.5f}},
        {"a half turn about the top-right corner", {0, 0}, {8, 16}, Pi, {1, 1}, {16, 32}, {8, 32}, {16, 16}},
        {"a twelfth of a turn about the origin", {0, 0}, {2, 2}, Pi / 6, {0, 0}, {0, 0}, {root3, 1}, {-1, root3}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const glm::mat4 model = m_Target->createModelMatrix(c.position, c.size, c.rotation, c.rotationCenter);
        // The corners carry w = 1, so the translation applies to them. The last entry is a
        // direction with w = 0, which no translation touches, and so it tests the matrix's z
        // column by itself.
        const std::pair<glm::vec4, glm::vec4> images[] = {
            {{0, 0, 0, 1}, {c.origin, 0, 1}},
            {{1, 0, 0, 1}, {c.unitX, 0, 1}},
            {{0, 1, 0, 1}, {c.unitY, 0, 1}},
            {{0, 0, 1, 0}, {0, 0, 1, 0}},
        };
        for (const auto& [point, expected] : images)
        {
            // Sines and cosines of float angles are rounded, for instance cos(Pi / 2) is not
            // exactly 0, so these products are compared within a small tolerance and not exactly
            // as the projection matrices are.
            const glm::vec4 actual = model * point;
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(actual[i], expected[i], 1e-5f)
                    << "(" << point.x << ", " << point.y << ", " << point.z << ", " << point.w << ") element " << i;
        }
    }
}

TEST_F(RenderTexture, RotationTurnsAboutTheGivenCentre)
{
    struct Case
    {
        // The turned edges all fall on whole pixel borders, such as 10.5 * 8 = 84. Pixels are lit
        // by their centres, half a pixel from any such edge, so tiny rounding in the rotation
        // cannot change a box.
        const char* name;
        Vector2f rotationCenter;
        float rotation;
        PixelBox expected;
    };
    // A 2 x 1 quad at (10, 10).
    const Case cases[] = {
        // Corners move to x 10.5 to 11.5, y 9.5 to 11.5.
        {"a quarter turn about the middle", {0.5f, 0.5f}, Pi / 2, FilledBox(84, 76, 91, 91)},
        // Corners move to x 9 to 10, y 10 to 12.
        {"a quarter turn about the bottom-left corner", {0, 0}, Pi / 2, FilledBox(72, 80, 79, 95)},
        // Corners move to x 10 to 11, y 8 to 10.
        {"a quarter turn clockwise about the bottom-left corner", {0, 0}, -Pi / 2, FilledBox(80, 64, 87, 79)},
        {"a half turn about the middle stays in place", {0.5f, 0.5f}, Pi, FilledBox(80, 80, 95, 87)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Target->clear(Color(0, 0, 0, 255));
        JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
        quad.position = Vector2f(10.0f, 10.0f);
        quad.size = Vector2f(2.0f, 1.0f);
        quad.rotation = c.rotation;
        quad.rotationCenter = c.rotationCenter;
        m_Target->draw(quad);
        EXPECT_EQ(FindLitPixels(ReadRenderTexture(*m_Target)), c.expected);
    }
}

// Sprites and textured polygons must size themselves alike when absoluteSize is off, so the same
// source regions go through both. The regions are x, y, width and height as fractions of the
// texture.
TEST_F(RenderTexture, RelativeSizeFollowsTheSourceRegion)
{
    JX::Texture texture;
    UploadHalves(texture);

    struct Case
    {
        const char* name;
        bool polygon;
        Rectanglef source;
        Pixel shows;
    };
    const Case cases[] = {
        {"sprite, left half", false, Rectanglef(0, 0, 0.5f, 1), Pixel(255, 0, 0)},
        {"sprite, right half", false, Rectanglef(0.5f, 0, 0.5f, 1), Pixel(0, 255, 0)},
        {"textured polygon, left half", true, Rectanglef(0, 0, 0.5f, 1), Pixel(255, 0, 0)},
        {"textured polygon, right half", true, Rectanglef(0.5f, 0, 0.5f, 1), Pixel(0, 255, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Target->clear(Color(0, 0, 0, 255));
        if (c.polygon)
        {
            JX::Polygon polygon(JX::RenderTexture::DefaultVertexArray, false);
            polygon.texture = &texture;
            polygon.position = Vector2f(1.0f, 1.0f);
            // With absoluteSize off and size left at its default, the quad takes the extent of its
            // source region in texels, one unit per texel.
            polygon.absoluteSize = false;
            polygon.sourceRectangle = c.source;
            m_Target->draw(polygon);
        }
        else
        {
            JX::Sprite sprite(&texture);
            sprite.position = Vector2f(1.0f, 1.0f);
            sprite.absoluteSize = false;
            sprite.sourceRectangle = c.source;
            m_Target->draw(sprite);
        }
        // 16 x 16 texels, half of them wide: 8 x 16 units, 64 x 128 pixels from (8, 8).
        const JXTest::PixelBuffer pixels = ReadRenderTexture(*m_Target);
        // The lit box and the box of the expected colour must be the same. A strip of the other
        // half along an edge would make the lit box reach past the coloured one.
        EXPECT_EQ(FindLitPixels(pixels), FilledBox(8, 8, 71, 135));
        EXPECT_EQ(FindPixels(pixels, c.shows), FilledBox(8, 8, 71, 135));
    }
}

TEST_F(RenderTexture, TexturedDrawsBindTheirOwnTexture)
{
    JX::Texture texture;
    UploadHalves(texture);
    // Bound to unit 0, and the textured shader's own texture, when each draw starts.
    JX::Texture blue;
    // Four RGBA texels, enough for the 2 x 2 upload. Blue appears nowhere in the other texture, so
    // sampling the wrong one shows at once.
    std::vector<unsigned char> blueBytes;
    for (int i = 0; i < 4; ++i)
        blueBytes.insert(blueBytes.end(), {0, 0, 255, 255});
    blue.uploadTextureData(blueBytes.data(), 2, 2, 4);

    struct Case
    {
        const char* name;
        bool polygon;
    };
    for (const Case& c : {Case{"sprite", false}, Case{"textured polygon", true}})
    {
        SCOPED_TRACE(c.name);
        m_Target->clear(Color(0, 0, 0, 255));
        // Repeated for each row, because the draw of the previous row leaves its own texture on
        // the unit. Without this the second row could pass without binding anything.
        JX::RenderTexture::DefaultTexturedShader->setTexture("u_texture0", 0, blue);
        if (c.polygon)
        {
            JX::Polygon polygon(JX::RenderTexture::DefaultVertexArray, false);
            polygon.texture = &texture;
            polygon.size = Vector2f(4.0f, 2.0f);
            m_Target->draw(polygon);
        }
        else
        {
            JX::Sprite sprite(&texture);
            sprite.size = Vector2f(4.0f, 2.0f);
            m_Target->draw(sprite);
        }
        // Red on the left half of the quad, green on the right; no blue anywhere.
        const JXTest::PixelBuffer pixels = ReadRenderTexture(*m_Target);
        // The 4 x 2 unit quad covers 32 x 16 pixels, and the colour change in the middle of the
        // texture falls at pixel 16.
        EXPECT_EQ(FindPixels(pixels, Pixel(255, 0, 0)), FilledBox(0, 0, 15, 15));
        EXPECT_EQ(FindPixels(pixels, Pixel(0, 255, 0)), FilledBox(16, 0, 31, 15));
    }
}

TEST_F(RenderTexture, RelativeSizeWithoutTextureCountsAsAbsolute)
{
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    quad.position = Vector2f(3.0f, 5.0f);
    quad.size = Vector2f(2.0f, 1.0f);
    // A relative size needs a texture to be relative to. This quad has none, so (2, 1) is taken as
    // units and covers 16 x 8 pixels from (24, 40).
    quad.absoluteSize = false;
    m_Target->draw(quad);
    EXPECT_EQ(FindLitPixels(ReadRenderTexture(*m_Target)), FilledBox(24, 40, 39, 47));
}

TEST_F(RenderTexture, TextureDrawTintsAndUsesItsSourceRectangle)
{
    JX::Texture texture;
    UploadHalves(texture);
    // The size is absolute here, so the quad stays 4 x 2 units although only half of the texture
    // is its source; the region is stretched over it. The null shader leaves the choice to the
    // default textured one.
    m_Target->draw(&texture, Vector2f(0.0f, 0.0f), Vector2f(4.0f, 2.0f), true, 0.0f, Vector2f(0.5f, 0.5f),
                   Rectanglef(0.5f, 0, 0.5f, 1), Color(255, 128, 255), nullptr);
    const JXTest::PixelBuffer pixels = ReadRenderTexture(*m_Target);
    EXPECT_EQ(FindLitPixels(pixels), FilledBox(0, 0, 31, 15));
    // The source region is the green half, and the tint multiplies each channel: green 255 * 128 /
    // 255 = 128, while red and blue stay 0 whatever the tint holds for them.
    EXPECT_EQ(pixels.at(10, 10), Pixel(0, 128, 0));
}

TEST_F(RenderTexture, LinesRunFromStartToEnd)
{
    struct Case
    {
        // Each segment is drawn in both directions because the quad is turned to point from start
        // to end, yet the pixels must not depend on which end comes first. Going up from (1, 1) to
        // (1, 11), the width reaches x 0 to 2, pixels 0 to 15, and the length y 1 to 11, pixels 8
        // to 87. A zero-length line has no direction and lights nothing.
        const char* name;
        Vector2f from;
        Vector2f to;
        PixelBox expected;
    };
    // Thickness 2: the quad is 2 units wide across the segment.
    const Case cases[] = {
        {"upwards", {1, 1}, {1, 11}, FilledBox(0, 8, 15, 87)},
        {"downwards", {1, 11}, {1, 1}, FilledBox(0, 8, 15, 87)},
        {"to the right", {1, 1}, {11, 1}, FilledBox(8, 0, 87, 15)},
        {"to the left", {11, 1}, {1, 1}, FilledBox(8, 0, 87, 15)},
        {"zero length", {5, 5}, {5, 5}, PixelBox{}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Target->clear(Color(0, 0, 0, 255));
        m_Target->drawLine(c.from, c.to, 2.0f, Color(255));
        EXPECT_EQ(FindLitPixels(ReadRenderTexture(*m_Target)), c.expected);
    }

    // A diagonal, 1 unit thick: lit along the segment, dark beside it and beyond its ends.
    m_Target->clear(Color(0, 0, 0, 255));
    m_Target->drawLine(Vector2f(2.0f, 2.0f), Vector2f(12.0f, 12.0f), 1.0f, Color(0, 0, 255));
    const JXTest::PixelBuffer pixels = ReadRenderTexture(*m_Target);
    // Single pixels are probed because a box says little about a slanted shape. Pixel (56, 56) is
    // near unit (7, 7), on the segment, and (20, 20) just past its start. (56, 72) lies about 1.4
    // units to the side, where the line reaches only 0.5. (104, 104) is near unit 13, past the end
    // at 12, and (8, 8) near unit 1, before the start at 2.
    EXPECT_EQ(pixels.at(56, 56), Pixel(0, 0, 255));
    EXPECT_EQ(pixels.at(20, 20), Pixel(0, 0, 255));
    EXPECT_EQ(pixels.at(56, 72), Pixel(0, 0, 0));
    EXPECT_EQ(pixels.at(72, 56), Pixel(0, 0, 0));
    EXPECT_EQ(pixels.at(104, 104), Pixel(0, 0, 0));
    EXPECT_EQ(pixels.at(8, 8), Pixel(0, 0, 0));
}

TEST_F(RenderTexture, ClearBindsTheTargetForTheFollowingDraws)
{
    JX::RenderTexture other(Vector2u(64, 32), Vector2f(64.0f, 32.0f));
    // Clearing the other target first leaves it bound, so the quad below reaches the fixture's
    // target only if the second clear switches back.
    other.clear(Color(0, 0, 255));
    m_Target->clear(Color(0, 0, 0, 255));
    drawQuad(Vector2f(0.0f, 0.0f));

    // The 8 x 8 box also shows that the viewport came back with the binding. Under the other
    // target's 64 x 32 viewport the same unit quad would cover a single pixel.
    EXPECT_EQ(FindLitPixels(ReadRenderTexture(*m_Target)), FilledBox(0, 0, 7, 7));
    const JXTest::PixelBuffer untouched = ReadRenderTexture(other);
    EXPECT_EQ(FindPixels(untouched, Pixel(0, 0, 255)), FilledBox(0, 0, 63, 31));
}

TEST_F(RenderTexture, DrawsIssueOnlyTheirGlCalls)
{
    JX::Texture texture;
    UploadHalves(texture);
    JX::Sprite sprite(&texture);
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    // The first draws ask GL for the uniform locations; later ones use the cache.
    m_Target->draw(sprite);
    m_Target->draw(quad);

    JXTest::GlCallRecorder recorder;
    m_Target->draw(quad);
    // Each of the three uniforms, two matrices and the colour, goes up behind its own
    // glUseProgram, and a fourth one precedes the geometry. No framebuffer bind is in the list: a
    // draw goes to whatever target the last clear or bind left current.
    const std::vector<std::string> polygonCalls = {"glUseProgram",       "glUniformMatrix4fv", "glUseProgram",
                                                   "glUniformMatrix4fv", "glUseProgram",       "glUniform4f",
                                                   "glUseProgram",       "glBindVertexArray",  "glDrawElements"};
    EXPECT_EQ(recorder.names(), polygonCalls);

    recorder.clear();
    m_Target->draw(sprite);
    // The texture is bound twice: first together with its sampler uniform, then again after the
    // last glUseProgram, right before the geometry. The list is exact, so a change to how draws
    // set their state has to be made here as well.
    const std::vector<std::string> spriteCalls = {
        "glUseProgram",  "glActiveTexture",    "glBindTexture", "glUseProgram",       "glUniform1i",
        "glUseProgram",  "glUniformMatrix4fv", "glUseProgram",  "glUniformMatrix4fv", "glUseProgram",
        "glUniform4f",   "glUseProgram",       "glUniform4f",   "glUseProgram",       "glActiveTexture",
        "glBindTexture", "glBindVertexArray",  "glDrawElements"};
    EXPECT_EQ(recorder.names(), spriteCalls);
    // The source rectangle goes up before the tint.
    const auto vectors = recorder.calls({"glUniform4f"});
    // The size check is fatal because the two elements are indexed next. The first holds the whole
    // texture, (0, 0, 1, 1), and the second the white default tint with 255 mapped to 1.
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[0].floats, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(vectors[1].floats, (std::vector<double>{1, 1, 1, 1}));
}

TEST_F(RenderTexture, NothingToDrawMakesNoGlCall)
{
    // A sprite without a texture and a polygon without geometry have to return before any state is
    // set, not just skip the final draw call.
    JX::Sprite emptySprite(nullptr);
    JX::Polygon emptyPolygon;
    JXTest::GlCallRecorder recorder;
    m_Target->draw(emptySprite);
    m_Target->draw(emptyPolygon);
    // The cast picks the overload. Both the texture and the vertex array versions take a pointer
    // first, so a bare nullptr would not say which one is meant.
    m_Target->draw(static_cast<JX::Texture*>(nullptr), Vector2f(), Vector2f(1, 1), true, 0.0f, Vector2f(), Rectanglef(),
                   Color(255), nullptr);
    m_Target->draw(static_cast<JX::VertexArray*>(nullptr), Vector2f(), Vector2f(1, 1), true, 0.0f, Vector2f(),
                   Color(255), nullptr, nullptr, Rectanglef());
    // The streamed message is evaluated only when the expectation fails, so front() is called only
    // on a list that has at least one call in it.
    EXPECT_TRUE(recorder.calls().empty())
        << recorder.calls().size() << " calls, the first " << recorder.calls().front().name;
}

TEST_F(RenderTexture, CallersShaderWithoutTextureSourceStillDraws)
{
    // Samples the whole texture: it declares no "u_textureSource".
    constexpr const char* vertexSource = R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
layout (location = 1) in vec2 textureCoordinate;
uniform mat4 u_projectionMatrix;
uniform mat4 u_modelMatrix;
out vec2 TexCoord;
void main() {
    gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition, 0.0, 1.0);
    TexCoord = textureCoordinate;
}
)";
    constexpr const char* fragmentSource = R"(#version 330 core
in vec2 TexCoord;
out vec4 FragColor;
uniform sampler2D u_texture0;
uniform vec4 u_color;
void main() { FragColor = texture(u_texture0, TexCoord) * u_color; }
)";
    JX::Texture texture;
    UploadHalves(texture);
    // The attribute locations 0 and 1 and the uniform names have to match what the default
    // geometry and the draw supply. Only the source rectangle finds no place to go in this shader.
    JX::Shader shader(vertexSource, fragmentSource);
    JX::Sprite sprite(&texture);
    sprite.shader = &shader;
    sprite.size = Vector2f(2.0f, 1.0f);

    // Two draws but a single warning expected: the failed lookup is remembered, so a shader
    // lacking the uniform does not fill the log once per draw. The comparison covers the whole
    // output, so any other line would fail it too.
    const std::string output = JXTest::CaptureStdout([&] {
        m_Target->draw(sprite);
        m_Target->draw(sprite);
    });
    EXPECT_EQ(output, JXTest::LogLine("WARNING", "Shader", "Cannot find uniform location for: u_textureSource"));
    const JXTest::PixelBuffer pixels = ReadRenderTexture(*m_Target);
    // The 2 x 1 unit sprite covers 16 x 8 pixels, with the texture's colour change at pixel 8. The
    // draw goes on as usual after the uniform it could not set.
    EXPECT_EQ(FindPixels(pixels, Pixel(255, 0, 0)), FilledBox(0, 0, 7, 7));
    EXPECT_EQ(FindPixels(pixels, Pixel(0, 255, 0)), FilledBox(8, 0, 15, 7));
}

TEST_F(RenderTexture, TeardownLeavesItInert)
{
    JX::RenderTexture* target = new JX::RenderTexture(Vector2u(32, 32));
    // Taking the chain down releases every linked object, the fixture's target among them, but
    // frees none of them. The colour texture can therefore still be asked for its state through
    // its target.
    JX::ObjectChain::TearDown();
    EXPECT_FALSE(target->isLinked());
    EXPECT_FALSE(target->getColorTexture()->isLinked());

    JXTest::GlCallRecorder recorder;
    // Both targets were already released, so their destructors have no names left to delete and
    // must stay silent. The member is reset because the fixture deletes it again at the end, which
    // does nothing for null.
    delete target;
    delete m_Target;
    m_Target = nullptr;
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(RenderTexture, LinkedAgainAfterAReleaseItRendersIntoANewTextureAndLeaksNothing)
{
    JX::RenderTexture* target = new JX::RenderTexture(Vector2u(16, 16), Vector2f(2.0f, 2.0f));
    // Bound so that the framebuffer's name can be read back from GL. Both names are noted before
    // the release, since the target drops them there.
    target->bind();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    const GLuint oldTexture = target->getColorTexture()->getTextureID();
    ASSERT_NE(framebuffer, 0);

    // Released: both names are gone and nothing is left to bind.
    JXTest::GlCallRecorder recorder;
    target->unlink();
    // The whole list is compared, so the order counts: the framebuffer goes first, then the
    // texture that was attached to it.
    EXPECT_EQ(recorder.calls(), (std::vector<JXTest::GlCall>{{"glDeleteFramebuffers", 1, framebuffer},
                                                             {"glDeleteTextures", 1, oldTexture}}));
    EXPECT_FALSE(glIsTexture(oldTexture));
    recorder.clear();
    // With its name gone the target binds framebuffer 0, the default one, and not a deleted name.
    // The filter on the recorded calls leaves out anything else a bind may issue.
    target->bind();
    EXPECT_EQ(recorder.calls({"glBindFramebuffer"}),
              (std::vector<JXTest::GlCall>{{"glBindFramebuffer", GL_FRAMEBUFFER, 0}}));
    // A second release finds nothing to delete.
    recorder.clear();
    // Called directly on an object that is already out of the chain, so release() itself has to
    // notice that its names are gone.
    target->release();
    EXPECT_TRUE(recorder.calls({"glDeleteFramebuffers", "glDeleteTextures"}).empty());

    // Linked again: a fresh framebuffer with a fresh texture, drawn into and read back.
    target->link();
    ASSERT_NE(target->getColorTexture(), nullptr);
    EXPECT_TRUE(target->getColorTexture()->isLinked());
    // The clear binds the new framebuffer, which linking alone is not relied on to do. The target
    // has 16 pixels for 2 units, so the unit quad again covers 8 x 8 pixels.
    target->clear(Color(0, 0, 0, 255));
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    quad.color = Color(0, 0, 255);
    target->draw(quad);
    EXPECT_EQ(FindPixels(ReadRenderTexture(*target), Pixel(0, 0, 255)), FilledBox(0, 0, 7, 7));

    // The texture object of the first allocation went with the second; deleting the target
    // deletes the rest (a leak here is what the sanitized build reports).
    delete target;
}

// A target made while a default entry is missing looks it up, and the lookup says it is missing.
TEST_F(RenderTexture, ConstructionSaysWhichDefaultIsMissing)
{
    for (const std::string name : {"DefaultVertexArray", "DefaultTexturedShader", "DefaultColoredShader"})
    {
        SCOPED_TRACE(name);
        JX::Object* entry = nullptr;
        // Looked up through the base type, so one loop serves the vertex array and both shaders.
        // The deletion also takes the entry out of the library, which is what makes the next
        // lookup fail.
        ASSERT_TRUE(JX::ObjectLibrary::FindObject(name, entry));
        JXTest::CaptureStdout([&] { delete entry; });
        // The target lives and dies inside the capture, so the output holds whatever its
        // construction and its destruction print.
        const std::string output = JXTest::CaptureStdout([] { JX::RenderTexture target(Vector2u(4, 4)); });
        const std::string missing =
            JXTest::LogLine("WARNING", "ObjectLibrary", "Object " + name + " could not be found in the library!");
        EXPECT_NE(output.find(missing), std::string::npos) << output;
        // The first and the last match being at the same place means there is just one. No match
        // at all would pass here as well, but the expectation above has already ruled that out.
        EXPECT_EQ(output.find("WARNING::"), output.rfind("WARNING::")) << "one warning only:\n" << output;
        // Made again, as the next engine start would, for the next row.
        JXTest::CaptureStdout([] { JX::ObjectLibrary::InitializeDefaultEntries(); });
    }
}

TEST_F(RenderTexture, FactoriesRegisterOnePerName)
{
    JX::RenderTexture* first = nullptr;
    JX::RenderTexture* again = nullptr;
    const std::string output = JXTest::CaptureStdout([&] {
        first = JX::ObjectLibrary::CreateRenderTexture("Target", Vector2u(64, 32));
        // The second call asks for another size and coordinate space, yet gets the first object
        // back unchanged: its space is still 64 x 32, not 1 x 1. Callers who reuse a name must not
        // count on their arguments being applied.
        again = JX::ObjectLibrary::CreateRenderTexture("Target", Vector2u(8, 8), Vector2f(1.0f, 1.0f));
    });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->getCoordinateScale(), Vector2f(64.0f, 32.0f));
    EXPECT_NE(output.find(JXTest::LogLine("WARNING", "ObjectLibrary", "Object Target is already in library!")),
              std::string::npos);

    JX::RenderTexture* scaled = JX::ObjectLibrary::CreateRenderTexture("Scaled", Vector2u(64, 32), Vector2f(4, 2));
    JX::RenderTexture* found = nullptr;
    ASSERT_TRUE(JX::ObjectLibrary::FindObject<JX::RenderTexture>("Scaled", found));
    EXPECT_EQ(found, scaled);
    EXPECT_EQ(scaled->getWidth(), 64u);
    EXPECT_EQ(scaled->getCoordinateScale(), Vector2f(4.0f, 2.0f));

    // Deleting by name frees the objects themselves, so the pointers held above must not be used
    // after this point.
    EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("Target"));
    EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("Scaled"));
}
