// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Drawables.h"

#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"

#include "GlSupport.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
    // Shares its name with JX::Sprite, so the test bodies must spell the drawable with its
    // namespace.
    class Sprite : public JXTest::GlTest
    {
    };

    class Polygon : public JXTest::GlTest
    {
    };
}

static_assert(std::is_base_of_v<JX::Drawable, JX::Sprite>);
static_assert(std::is_base_of_v<JX::Drawable, JX::Polygon>);
static_assert(!std::is_polymorphic_v<JX::Drawable>, "plain records without virtual operations");
static_assert(!std::is_copy_constructible_v<JX::Polygon>, "a copy would delete an owned vertex array twice");

// Runs without the GL fixture: neither object is given a texture or a vertex array, so only plain
// field values are compared.
TEST(Drawable, DefaultsDescribeAnUntintedUnitQuad)
{
    const JX::Drawable drawable;
    EXPECT_EQ(drawable.texture, nullptr);
    EXPECT_EQ(drawable.position, JX::Vector2f(0, 0));
    EXPECT_EQ(drawable.size, JX::Vector2f(1, 1));
    EXPECT_EQ(drawable.color, JX::Color(255, 255, 255, 255));
    EXPECT_TRUE(drawable.absoluteSize);
    EXPECT_EQ(drawable.rotation, 0.0f);
    EXPECT_EQ(drawable.rotationCenter, JX::Vector2f(0.5f, 0.5f));
    EXPECT_EQ(drawable.sourceRectangle.position, JX::Vector2f(0, 0));
    EXPECT_EQ(drawable.sourceRectangle.size, JX::Vector2f(1, 1));
    EXPECT_EQ(drawable.shader, nullptr);

    // A default polygon adds no geometry.
    const JX::Polygon polygon;
    EXPECT_EQ(polygon.vertexArray, nullptr);
    EXPECT_EQ(polygon.color, JX::Color(255, 255, 255, 255));
    EXPECT_EQ(polygon.size, JX::Vector2f(1, 1));
}

TEST_F(Sprite, KeepsItsTextureAndTheOtherDefaults)
{
    JX::Texture texture;
    const JX::Sprite sprite(&texture);
    EXPECT_EQ(sprite.texture, &texture);
    EXPECT_EQ(sprite.position, JX::Vector2f(0, 0));
    EXPECT_EQ(sprite.color, JX::Color(255));
    EXPECT_EQ(sprite.shader, nullptr);
}

TEST_F(Polygon, LeavesABorrowedVertexArrayAlive)
{
    JX::VertexArray vertexArray;
    vertexArray.addVertices({{0, 0}, {1, 0}, {0, 1}});
    // Uploaded before the recorder starts, so the upload's GL calls cannot be mistaken for calls
    // made by the polygon.
    vertexArray.uploadVertexArrayData();

    JXTest::GlCallRecorder recorder;
    const std::string out = JXTest::CaptureStdout([&] {
        // The false leaves ownership with the test. The polygon dies at the end of the lambda, so
        // anything its destructor logs is captured as well.
        JX::Polygon polygon(&vertexArray, false);
        EXPECT_EQ(polygon.vertexArray, &vertexArray);
        EXPECT_EQ(polygon.shader, nullptr);
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(recorder.calls().empty());

    // Still live and drawable.
    EXPECT_TRUE(vertexArray.isLinked());
    vertexArray.draw();
    EXPECT_EQ(recorder.count("glDrawArrays"), 1u);
}

TEST_F(Polygon, DeletesAnOwnedVertexArray)
{
    JX::VertexArray* vertexArray = new JX::VertexArray();
    // Built while the array still exists, because the polygon deletes it below and the line
    // identifies that very object.
    const std::string expected = JXTest::UnlinkingLine(vertexArray);

    JXTest::GlCallRecorder recorder;
    const std::string out = JXTest::CaptureStdout([&] { JX::Polygon polygon(vertexArray, true); });
    EXPECT_EQ(out, expected);
    // The recorder started after construction, so only deletions are listed. This array never got
    // indices or texture coordinates, hence one buffer deletion rather than the three of an array
    // that uses all its buffers.
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"glDeleteVertexArrays", "glDeleteBuffers"}));
}

TEST_F(Polygon, OwningNothingDeletesNothing)
{
    JXTest::GlCallRecorder recorder;
    // Ownership is claimed over a null pointer; the destructor must then neither log nor call GL.
    const std::string out = JXTest::CaptureStdout([] { JX::Polygon polygon(nullptr, true); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(recorder.calls().empty());
}
