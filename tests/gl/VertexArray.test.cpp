// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/VertexArray.h"

#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"

#include "GlSupport.h"
#include "StdoutCapture.h"

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using JXTest::GlCall;
using JXTest::Pixel;

namespace
{
    // Checks the vertex array wrapper through recorded GL calls, buffer contents read back and
    // triangles drawn into a 40 x 40 viewport. The object collects positions, texture coordinates
    // and indices in its own lists; uploadVertexArrayData copies them into GL buffers, and draw
    // asks for no more than both the list and the last upload hold. The vertex array and position
    // buffer get their names at once, the other two buffers with their first entry, and
    // GeneratedNames turns that order into positions the tests index. Later tests take the object
    // through clear, unlink and link, and through uploads that are refused.
    class VertexArray : public JXTest::GlTest
    {
    };

    // The names a vertex array generated, in the order the recorder saw them.
    std::vector<long long> GeneratedNames(const JXTest::GlCallRecorder& recorder)
    {
        std::vector<long long> names;
        // Argument 0 of both calls is the number of names asked for and argument 1 the name
        // received. One name is taken per call, which fits a wrapper that generates its names
        // singly.
        for (const GlCall& call : recorder.calls({"glGenVertexArrays", "glGenBuffers"}))
            names.push_back(call.args.at(1));
        return names;
    }

    // The count argument of the last draw call.
    long long LastDrawCount(const JXTest::GlCallRecorder& recorder)
    {
        const std::vector<GlCall> draws = recorder.calls({"glDrawElements", "glDrawArrays"});
        // -1 sets "no draw call at all" apart from a draw call with count 0, which several tests
        // expect.
        if (draws.empty())
            return -1;
        const GlCall& last = draws.back();
        // The count sits in different places: glDrawElements takes mode, count, type, while
        // glDrawArrays takes mode, first, count.
        return last.name == "glDrawElements" ? last.args.at(1) : last.args.at(2);
    }

    // A cleared 40 x 40 viewport and the coloured default shader ready to fill the unit square
    // with `color`, for a draw whose pixels are read back.
    void PrepareColoredDraw(JX::Vector4<float> color)
    {
        glViewport(0, 0, 40, 40);
        // Opaque black is what the tests expect wherever no triangle covers a pixel.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        JX::Shader* shader = JX::ObjectLibrary::DefaultColoredShader;
        // The unit square fills the viewport, so a position of (0.5, 0.5) lands at pixel 20, 20.
        shader->setUniformMatrix4("u_projectionMatrix", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
        shader->setUniformMatrix4("u_modelMatrix", glm::mat4(1.0f));
        shader->setUniformVector4f("u_color", color);
        // This helper makes GL calls of its own, so tests that go on to compare recorded calls
        // clear the recorder after it.
        shader->setupForDraw();
    }
}

static_assert(std::is_base_of_v<JX::Object, JX::VertexArray>);
// Deleting a vertex array deletes its GL names, so a copy with the same names would delete them
// again.
static_assert(!std::is_copy_constructible_v<JX::VertexArray>);

TEST_F(VertexArray, AllocatesTwoNamesAndTheOtherBuffersOnFirstUse)
{
    JXTest::GlCallRecorder recorder;
    JX::VertexArray vertexArray;
    const std::vector<long long> allocated = GeneratedNames(recorder);
    // An assertion that stops the test, because the next lines index both names. It also shows
    // that construction binds nothing.
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"glGenVertexArrays", "glGenBuffers"}));
    EXPECT_NE(allocated[0], 0);
    EXPECT_NE(allocated[1], 0);

    // Empty lists and positions create nothing.
    recorder.clear();
    // An empty list must not create a buffer, since having an index buffer is what switches draw
    // to indexed mode.
    vertexArray.addIndices({});
    vertexArray.addTextureCoordinates({});
    vertexArray.addVertice(JX::Vector2f(1, 2));
    EXPECT_TRUE(recorder.calls().empty());

    // The first coordinate and the first index each create their buffer, once.
    vertexArray.addTextureCoordinate(JX::Vector2f(0, 0));
    vertexArray.addTextureCoordinates({JX::Vector2f(1, 0), JX::Vector2f(0, 1)});
    vertexArray.addIndex(0);
    vertexArray.addIndices({1, 2});
    // Four additions of two kinds lead to two buffers: later entries go into the lists without
    // another GL call.
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"glGenBuffers", "glGenBuffers"}));
}

TEST_F(VertexArray, UploadFillsTheBuffersWithTheAttributeLayout)
{
    JXTest::GlCallRecorder recorder;
    JX::VertexArray vertexArray;
    JX::Vector2f pair[] = {JX::Vector2f(1, 0), JX::Vector2f(0, 1)};
    vertexArray.addVertice(JX::Vector2f(0, 0));
    // The additions mix the overloads, and the call with count 0 adds nothing. The positions end
    // up as (0, 0), (1, 0), (0, 1), (1, 1) in the order of the calls.
    vertexArray.addVertices(pair, 2);
    vertexArray.addVertices(pair, 0);
    vertexArray.addVertices(std::vector<JX::Vector2f>{JX::Vector2f(1, 1)});
    // Halved against the positions, so that swapped buffers would show when the contents are read
    // back.
    vertexArray.addTextureCoordinates({{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}});
    vertexArray.addIndices({0, 1, 2, 2, 1, 3});
    const std::vector<long long> names = GeneratedNames(recorder);
    ASSERT_EQ(names.size(), 4u);
    // The coordinates were added before the indices, so their buffer has the earlier name.
    const long long vao = names[0], positions = names[1], coordinates = names[2], indices = names[3];

    recorder.clear();
    vertexArray.uploadVertexArrayData();
    // Four entries of two 4-byte floats make 32 bytes with a stride of 8, and six 4-byte indices
    // make 24. The vertex array is bound first because it records the element buffer binding and
    // the attributes. Each glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at
    // that moment, so its own buffer must be bound before it.
    const std::vector<GlCall> expected = {
        {"glBindVertexArray", vao},
        {"glBindBuffer", GL_ARRAY_BUFFER, positions},
        {"glBufferData", GL_ARRAY_BUFFER, 32, GL_STATIC_DRAW},
        {"glVertexAttribPointer", 0, 2, GL_FLOAT, GL_FALSE, 8},
        {"glEnableVertexAttribArray", 0},
        {"glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, indices},
        {"glBufferData", GL_ELEMENT_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"glBindBuffer", GL_ARRAY_BUFFER, coordinates},
        {"glBufferData", GL_ARRAY_BUFFER, 32, GL_STATIC_DRAW},
        {"glVertexAttribPointer", 1, 2, GL_FLOAT, GL_FALSE, 8},
        {"glEnableVertexAttribArray", 1},
    };
    EXPECT_EQ(recorder.calls(), expected);
    for (const GlCall& call : recorder.calls({"glVertexAttribPointer"}))
        EXPECT_EQ(call.pointers, (std::vector<const void*>{nullptr})) << "attribute offsets are 0";

    // The vertex array stays bound with its element buffer; the buffers hold the arrays in order.
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    // Unlike a texture upload, this one leaves its object bound, and other tests query the vertex
    // array state on the strength of that.
    EXPECT_EQ(bound, vao);
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_EQ(elements, indices);
    // Eight floats are the four pairs; comparing them in sequence shows that no addition was
    // dropped or reordered.
    EXPECT_EQ(JXTest::BufferContents<float>(GL_ARRAY_BUFFER, positions, 8),
              (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(JXTest::BufferContents<float>(GL_ARRAY_BUFFER, coordinates, 8),
              (std::vector<float>{0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(JXTest::BufferContents<int>(GL_ELEMENT_ARRAY_BUFFER, indices, 6), (std::vector<int>{0, 1, 2, 2, 1, 3}));
}

TEST_F(VertexArray, WithoutTextureCoordinatesOnlyAttributeZeroIsEnabled)
{
    JX::VertexArray vertexArray;
    vertexArray.addVertices({{0, 0}, {1, 0}, {0, 1}});
    JXTest::GlCallRecorder recorder;
    vertexArray.uploadVertexArrayData();
    EXPECT_EQ(recorder.count("glEnableVertexAttribArray"), 1u);
    // With neither coordinates nor indices, the position buffer is the one buffer to bind.
    EXPECT_EQ(recorder.count("glBindBuffer"), 1u);

    // Starts at a value that is neither GL_TRUE nor GL_FALSE, so a query that writes nothing can't
    // pass.
    GLint enabled = -1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    // The query reads the bound vertex array, which is still the one just uploaded.
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
}

TEST_F(VertexArray, DrawsIndexedOnceItHasIndicesAndArraysOtherwise)
{
    JX::VertexArray triangle;
    triangle.addVertices({{0, 0}, {1, 0}, {0, 1}});
    triangle.uploadVertexArrayData();
    JX::VertexArray quad;
    quad.addVertices({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    quad.addTextureCoordinates({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    quad.addIndices({0, 1, 2, 2, 1, 3});
    quad.uploadVertexArrayData();

    // Started after both uploads, so the list holds two calls per draw: a bind and the draw
    // itself.
    JXTest::GlCallRecorder recorder;
    triangle.draw();
    quad.draw();
    // The names were generated before the recorder existed, so they are taken from the binds,
    // calls 0 and 2. The check at the end that they differ keeps both draws from passing with the
    // same object.
    const std::vector<long long> names = {recorder.calls().at(0).args.at(0), recorder.calls().at(2).args.at(0)};
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glBindVertexArray", names[0]},
                                                     {"glDrawArrays", GL_TRIANGLES, 0, 3},
                                                     {"glBindVertexArray", names[1]},
                                                     {"glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_INT}}));
    // With an element buffer bound, the pointer is a byte offset into it, and null means the first
    // index.
    EXPECT_EQ(recorder.calls().back().pointers, (std::vector<const void*>{nullptr}));
    EXPECT_NE(names[0], names[1]);
}

TEST_F(VertexArray, ClearKeepsTheIndexedModeAndDrawsNothing)
{
    JX::VertexArray vertexArray;
    vertexArray.addVertices({{0, 0}, {1, 0}, {0, 1}});
    vertexArray.addIndices({0, 1, 2});
    vertexArray.uploadVertexArrayData();
    GLint elements = 0;
    // The upload leaves the vertex array bound, so its element buffer can be asked for here and
    // looked up again after the clear.
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);

    // Empties the lists but keeps the GL buffers and the indexed mode, in contrast to a release
    // followed by link.
    vertexArray.clear();
    JXTest::GlCallRecorder recorder;
    vertexArray.draw();
    ASSERT_EQ(recorder.calls({"glDrawElements"}).size(), 1u);
    EXPECT_EQ(LastDrawCount(recorder), 0);
    // The buffer must outlive the clear, because the vertex array still refers to it.
    EXPECT_EQ(glIsBuffer(static_cast<GLuint>(elements)), GL_TRUE);

    // Still indexed after new positions: the arrays say 0 indices.
    vertexArray.addVertices({{0, 0}, {1, 0}, {0, 1}});
    vertexArray.uploadVertexArrayData();
    vertexArray.draw();
    // The recorder wasn't cleared in between, so this counts both draws. Three positions are
    // uploaded, yet without indices the indexed draw has a count of 0.
    EXPECT_EQ(recorder.calls({"glDrawElements"}).size(), 2u);
    EXPECT_EQ(LastDrawCount(recorder), 0);
}

TEST_F(VertexArray, DrawNeverAsksForMoreThanTheLastUploadHolds)
{
    JX::VertexArray arrays;
    arrays.addVertices({{0, 0}, {1, 0}, {0, 1}});
    JX::VertexArray indexed;
    // Four positions, because the indices added further down name vertex 3.
    indexed.addVertices({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    indexed.addIndices({0, 1, 2});

    JXTest::GlCallRecorder recorder;
    // Nothing uploaded yet: nothing to draw.
    arrays.draw();
    // The draw call is still made, with a count of 0, so LastDrawCount gives 0 and not -1.
    EXPECT_EQ(LastDrawCount(recorder), 0);
    indexed.draw();
    EXPECT_EQ(LastDrawCount(recorder), 0);

    arrays.uploadVertexArrayData();
    indexed.uploadVertexArrayData();
    // From here the lists hold six entries while the buffers hold three. Asking for six would read
    // past the end of the buffers, so draw must stay at three until the next upload.
    arrays.addVertices({{1, 0}, {1, 1}, {0, 1}});
    indexed.addIndices({2, 1, 3});
    arrays.draw();
    EXPECT_EQ(LastDrawCount(recorder), 3);
    indexed.draw();
    EXPECT_EQ(LastDrawCount(recorder), 3);

    arrays.uploadVertexArrayData();
    indexed.uploadVertexArrayData();
    arrays.draw();
    // The second upload has caught up with the lists, so the limit rises to six.
    EXPECT_EQ(LastDrawCount(recorder), 6);
    indexed.draw();
    EXPECT_EQ(LastDrawCount(recorder), 6);

    // Fewer entries than uploaded: the arrays' own count.
    arrays.clear();
    // Now it is the other way round: six positions are in the buffer and three in the list.
    // Together with the steps above, the count comes out as the smaller of the two.
    arrays.addVertices({{0, 0}, {1, 0}, {0, 1}});
    arrays.draw();
    EXPECT_EQ(LastDrawCount(recorder), 3);
}

TEST_F(VertexArray, DrawsItsTrianglesWhereTheyLie)
{
    // The lower-left half of the viewport, drawn without indices in the default coloured shader.
    JX::VertexArray triangle;
    triangle.addVertices({{0, 0}, {1, 0}, {0, 1}});
    triangle.uploadVertexArrayData();

    PrepareColoredDraw(JX::Vector4<float>(1, 1, 0, 1));
    triangle.draw();

    const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 40, 40);
    // The slanted edge runs where x + y is 40 pixels. (1, 1), (30, 5) and (5, 30) lie below it,
    // while (30, 30) and (39, 39) lie above it and keep the clear colour.
    EXPECT_EQ(pixels.at(1, 1), Pixel(255, 255, 0));
    EXPECT_EQ(pixels.at(30, 5), Pixel(255, 255, 0));
    EXPECT_EQ(pixels.at(5, 30), Pixel(255, 255, 0));
    EXPECT_EQ(pixels.at(30, 30), Pixel(0, 0, 0));
    EXPECT_EQ(pixels.at(39, 39), Pixel(0, 0, 0));
}

TEST_F(VertexArray, ReleaseDeletesTheBuffersThatExist)
{
    JXTest::GlCallRecorder recorder;
    JX::VertexArray* plain = new JX::VertexArray();
    JX::VertexArray* full = new JX::VertexArray();
    full->addTextureCoordinate(JX::Vector2f(0, 0));
    full->addIndex(0);
    const std::vector<long long> names = GeneratedNames(recorder);
    // Two names belong to `plain` and four to `full`: 0 and 2 are the vertex arrays, 1 and 3 the
    // position buffers, 4 the coordinate buffer and 5 the element buffer.
    ASSERT_EQ(names.size(), 6u);

    recorder.clear();
    delete plain;
    // No delete is issued for the coordinate and element buffers that this object never had.
    EXPECT_EQ(recorder.calls(),
              (std::vector<GlCall>{{"glDeleteVertexArrays", 1, names[0]}, {"glDeleteBuffers", 1, names[1]}}));

    recorder.clear();
    delete full;
    // The element buffer goes before the texture coordinate buffer.
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glDeleteVertexArrays", 1, names[2]},
                                                     {"glDeleteBuffers", 1, names[3]},
                                                     {"glDeleteBuffers", 1, names[5]},
                                                     {"glDeleteBuffers", 1, names[4]}}));
}

TEST_F(VertexArray, LinkedAgainAfterAReleaseItDrawsIndexedFromNewBuffers)
{
    // The lower-left triangle of the viewport through indices, with texture coordinates.
    JX::VertexArray triangle;
    triangle.addVertices({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    triangle.addTextureCoordinates({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    triangle.addIndices({0, 1, 2});
    triangle.uploadVertexArrayData();

    JXTest::GlCallRecorder recorder;
    // Gives up the GL objects but keeps the entries in the lists, which is what lets link rebuild
    // the buffers later.
    triangle.unlink();
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"glDeleteVertexArrays", "glDeleteBuffers", "glDeleteBuffers",
                                                          "glDeleteBuffers"}));
    // Released: no name is left to bind.
    recorder.clear();
    // A released object holds name 0, so binding it amounts to unbinding and can't reach a name
    // that GL has since given to something else.
    triangle.bind();
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glBindVertexArray", 0}}));

    // Linked again, the entries it holds get their buffers back at once: four fresh names.
    recorder.clear();
    triangle.link();
    const std::vector<long long> names = GeneratedNames(recorder);
    // The order differs from the first time: link makes the element buffer before the coordinate
    // buffer, as the binds below show with names 2 and 3.
    ASSERT_EQ(names.size(), 4u);
    for (long long name : names)
        EXPECT_NE(name, 0);
    // link creates names but no contents, so the entries have to be uploaded again before they can
    // be drawn.
    triangle.uploadVertexArrayData();
    EXPECT_EQ(recorder.calls({"glBindBuffer"}),
              (std::vector<GlCall>{{"glBindBuffer", GL_ARRAY_BUFFER, names[1]},
                                   {"glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, names[2]},
                                   {"glBindBuffer", GL_ARRAY_BUFFER, names[3]}}));

    PrepareColoredDraw(JX::Vector4<float>(0, 1, 1, 1));
    // Cleared after the shader setup, so that the calls of the draw stand alone.
    recorder.clear();
    triangle.draw();
    EXPECT_EQ(recorder.calls({"glDrawElements"}),
              (std::vector<GlCall>{{"glDrawElements", GL_TRIANGLES, 3, GL_UNSIGNED_INT}}));

    const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 40, 40);
    EXPECT_EQ(pixels.at(5, 5), Pixel(0, 255, 255));
    // Four positions are held, but the three indices leave out vertex 3, so the upper right stays
    // black.
    EXPECT_EQ(pixels.at(30, 30), Pixel(0, 0, 0));

    // Released again, it deletes exactly the names it was given.
    recorder.clear();
    triangle.unlink();
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glDeleteVertexArrays", 1, names[0]},
                                                     {"glDeleteBuffers", 1, names[1]},
                                                     {"glDeleteBuffers", 1, names[2]},
                                                     {"glDeleteBuffers", 1, names[3]}}));

    // Entries added while released make no GL call (there may be no context); the next link
    // creates their buffers.
    JX::VertexArray late;
    // Released straight after construction, so the additions below meet an object without any GL
    // names.
    late.unlink();
    recorder.clear();
    late.addTextureCoordinate(JX::Vector2f(0, 0));
    late.addIndex(0);
    EXPECT_TRUE(recorder.calls().empty());
    late.link();
    // One vertex array and three buffers: link makes the basic pair and a buffer for each list
    // that has entries.
    EXPECT_EQ(GeneratedNames(recorder).size(), 4u);
}

TEST_F(VertexArray, UnbindLeavesNoVertexArrayBound)
{
    JX::VertexArray first;
    JX::VertexArray second;
    // Asks GL and not the wrapper, so the test sees the real binding.
    const auto bound = [] {
        GLint name = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &name);
        return name;
    };
    first.bind();
    const GLint firstName = bound();
    EXPECT_NE(firstName, 0);
    second.bind();
    // Proves that the second bind replaced the first, which the next step needs: `first` is then
    // unbound while `second` is the one bound.
    EXPECT_NE(bound(), firstName);

    // Whichever object is asked, and whichever is bound: none is left.
    first.unbind();
    EXPECT_EQ(bound(), 0);
    first.bind();
    first.unbind();
    EXPECT_EQ(bound(), 0);
}

TEST_F(VertexArray, AddVerticesFromAPointerKeepsExactlyTheCountGiven)
{
    JX::Vector2f positions[] = {JX::Vector2f(0.25f, 0.75f), JX::Vector2f(1, 2), JX::Vector2f(3, 4)};
    // Stops at 3, the full length of the array, so the pointer is never read past its end. Count 0
    // is included as the case where nothing may be taken over.
    for (unsigned count = 0; count <= 3; ++count)
    {
        SCOPED_TRACE(count);
        JX::VertexArray vertexArray;
        vertexArray.addVertices(positions, count);
        JXTest::GlCallRecorder recorder;
        vertexArray.uploadVertexArrayData();
        const std::vector<GlCall> data = recorder.calls({"glBufferData"});
        // The position buffer is filled even for count 0, with a size of 0 bytes.
        ASSERT_EQ(data.size(), 1u);
        // Each position is two floats, 8 bytes, so counts 0 to 3 give 0, 8, 16 and 24.
        EXPECT_EQ(data[0].args.at(1), 8 * static_cast<long long>(count));
        vertexArray.draw();
        EXPECT_EQ(LastDrawCount(recorder), count);
        if (count == 1)
        {
            // The position buffer is the first buffer an upload binds, and its name is the
            // argument after the target.
            const long long buffer = recorder.calls({"glBindBuffer"}).at(0).args.at(1);
            EXPECT_EQ(JXTest::BufferContents<float>(GL_ARRAY_BUFFER, buffer, 2), (std::vector<float>{0.25f, 0.75f}));
        }
    }
}

TEST_F(VertexArray, ASecondReleaseDeletesNothing)
{
    JXTest::GlCallRecorder recorder;
    JX::VertexArray released;
    released.addTextureCoordinate(JX::Vector2f(0, 0));
    released.addIndex(0);
    // The first release, which deletes all four names and has to make the object forget them.
    released.unlink();

    // Names freed by the first release may be handed out again, here to another vertex array.
    recorder.clear();
    JX::VertexArray other;
    other.addTextureCoordinate(JX::Vector2f(0, 0));
    other.addIndex(0);
    const std::vector<long long> names = GeneratedNames(recorder);
    ASSERT_EQ(names.size(), 4u);
    // GL makes the objects behind the names at their first bind; index 0 needs its vertex.
    other.addVertice(JX::Vector2f(0, 0));
    other.uploadVertexArrayData();

    recorder.clear();
    // If the old names were still remembered, this call would delete them again, and any that GL
    // had reused would be taken from `other`.
    released.release();
    // The message after << is evaluated on failure alone, when the list has a first call to name.
    EXPECT_TRUE(recorder.calls().empty())
        << recorder.calls().size() << " calls, the first " << recorder.calls().front().name;
    EXPECT_EQ(glIsVertexArray(static_cast<GLuint>(names[0])), GL_TRUE);
    // Name 0 is the vertex array, checked above; the buffers start at 1.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_EQ(glIsBuffer(static_cast<GLuint>(names[i])), GL_TRUE) << i;
}

TEST_F(VertexArray, LinkedAgainItKeepsNoFlagOrCountOfTheReleasedBuffers)
{
    // Uploaded with all three buffers, released, emptied and linked again: as good as new.
    JX::VertexArray emptied;
    emptied.addVertices({{0, 0}, {1, 0}, {0, 1}});
    emptied.addTextureCoordinates({{0, 0}, {1, 0}, {0, 1}});
    emptied.addIndices({0, 1, 2});
    emptied.uploadVertexArrayData();
    emptied.unlink();
    // Comes after the release but before link, so link finds empty lists and has nothing to make
    // extra buffers for.
    emptied.clear();

    JXTest::GlCallRecorder recorder;
    emptied.link();
    // Just the vertex array and the position buffer, as for a newly built object.
    EXPECT_EQ(GeneratedNames(recorder).size(), 2u);
    recorder.clear();
    emptied.draw();
    // The release has dropped the indexed mode, which clear alone keeps, so the draw goes back to
    // glDrawArrays.
    EXPECT_EQ(recorder.calls({"glDrawArrays", "glDrawElements"}),
              (std::vector<GlCall>{{"glDrawArrays", GL_TRIANGLES, 0, 0}}));
    recorder.clear();
    emptied.uploadVertexArrayData();
    // A leftover flag for coordinates or indices would show here as a second bind or a second
    // enabled attribute.
    EXPECT_EQ(recorder.count("glBindBuffer"), 1u);
    EXPECT_EQ(recorder.count("glEnableVertexAttribArray"), 1u);
    // The first coordinate and index make their buffers again.
    recorder.clear();
    emptied.addTextureCoordinate(JX::Vector2f(0, 0));
    emptied.addIndex(0);
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"glGenBuffers", "glGenBuffers"}));

    // Linked again with its entries kept, nothing is uploaded yet: a draw asks for none.
    struct Case
    {
        const char* name;
        bool indexed;
    };
    // Both ways of drawing are run, since each takes its count from a different list.
    for (const Case& c : {Case{"arrays", false}, Case{"indexed", true}})
    {
        SCOPED_TRACE(c.name);
        JX::VertexArray kept;
        kept.addVertices({{0, 0}, {1, 0}, {0, 1}});
        if (c.indexed)
            kept.addIndices({0, 1, 2});
        kept.uploadVertexArrayData();
        kept.unlink();
        kept.link();
        recorder.clear();
        kept.draw();
        // The list still has three entries, but the new buffers are empty. The uploaded count must
        // have gone back to 0 with the release, or the draw would read from buffers without
        // storage.
        EXPECT_EQ(LastDrawCount(recorder), 0);
        kept.uploadVertexArrayData();
        kept.draw();
        EXPECT_EQ(LastDrawCount(recorder), 3);
    }
}

// An index that names no vertex would make every indexed draw read past the vertex buffer: the
// upload is refused whole, and the array draws from the buffers of the last accepted upload.
TEST_F(VertexArray, AnUploadWithAnIndexPastItsVerticesIsRefusedAndTheLastGeometryStays)
{
    const std::vector<JX::Vector2f> square = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    struct Case
    {
        const char* how;
        std::vector<JX::Vector2f> vertices;
        std::vector<int> indices;
        int named; //!< The index the warning names
    };
    // With four vertices the valid indices are 0 to 3, so the first case puts the last valid
    // index, 3, right before the first invalid one, 4. Without vertices even index 0 is out of
    // range, and of the three bad indices the warning names the first.
    const std::vector<Case> cases = {
        {"one past the last vertex", square, {1, 3, 4}, 4},
        {"negative", square, {1, -1, 2}, -1},
        {"far past", square, {1000000, 3, 2}, 1000000},
        {"without any vertex", {}, {0, 1, 2}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        // The lower-left triangle, accepted.
        JX::VertexArray shape;
        shape.addVertices({{0, 0}, {1, 0}, {0, 1}});
        shape.addIndices({0, 1, 2});
        shape.uploadVertexArrayData();
        // A fresh array that never had an accepted upload.
        JX::VertexArray fresh;
        fresh.addVertices(c.vertices);
        fresh.addIndices(c.indices);

        // The lists are replaced while the GL buffers keep the accepted triangle, so list and
        // buffer now disagree.
        shape.clear();
        shape.addVertices(c.vertices);
        shape.addIndices(c.indices);
        JXTest::GlCallRecorder recorder;
        // Both uploads run in one capture, which is why the expected text below is the warning
        // twice.
        const std::string out = JXTest::CaptureStdout([&] {
            shape.uploadVertexArrayData();
            fresh.uploadVertexArrayData();
        });
        const std::string warning =
            JXTest::LogLine("WARNING", "VertexArray",
                            "Index " + std::to_string(c.named) + " names no vertex (there are " +
                                std::to_string(c.vertices.size()) + ")! Upload refused");
        EXPECT_EQ(out, warning + warning);
        // The indices are checked before the first GL call, so a refusal can't leave some buffers
        // replaced and others old.
        EXPECT_TRUE(recorder.calls().empty()) << recorder.calls().front().name;

        PrepareColoredDraw(JX::Vector4<float>(0, 1, 1, 1));
        recorder.clear();
        fresh.draw();
        // Nothing was ever accepted for this object, so its uploaded count is still 0 despite
        // three indices in the list.
        EXPECT_EQ(LastDrawCount(recorder), 0);
        shape.draw();
        // Three indices in the list and three in the buffer give a count of 3, and the values GL
        // reads are the old 0, 1, 2.
        EXPECT_EQ(LastDrawCount(recorder), 3);
        const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 40, 40);
        EXPECT_EQ(pixels.at(5, 5), Pixel(0, 255, 255));
        // The upper-right corner lies outside the accepted triangle; colour here would mean that
        // the refused geometry had got through.
        EXPECT_EQ(pixels.at(35, 35), Pixel(0, 0, 0));
    }

    // The last vertex itself is named freely: the upper-right triangle goes up and is drawn.
    JX::VertexArray upper;
    upper.addVertices(square);
    // Index 3 equals the vertex count minus one, the highest value the check lets pass.
    upper.addIndices({1, 3, 2});
    EXPECT_EQ(JXTest::CaptureStdout([&] { upper.uploadVertexArrayData(); }), "");
    PrepareColoredDraw(JX::Vector4<float>(1, 0, 1, 1));
    upper.draw();
    const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 40, 40);
    // Now the covered half is the opposite one, so the two pixels swap roles compared with the
    // loop above.
    EXPECT_EQ(pixels.at(35, 35), Pixel(255, 0, 255));
    EXPECT_EQ(pixels.at(5, 5), Pixel(0, 0, 0));
}

// Attribute 1 is read for every vertex drawn, so its buffer covers every position: those
// without a coordinate of their own get (0, 0). More coordinates than positions go up as given.
TEST_F(VertexArray, TheTextureCoordinateBufferCoversEveryPosition)
{
    struct Case
    {
        const char* how;
        std::vector<JX::Vector2f> coordinates;
        std::vector<float> uploaded;
    };
    // The buffer holds as many pairs as the longer of the two lists. One coordinate for three
    // positions gives 0.5, 0.25 and two pairs of zeros, six floats; four coordinates give eight
    // floats, with the extra pair kept.
    const std::vector<Case> cases = {
        {"one for three positions", {{0.5f, 0.25f}}, {0.5f, 0.25f, 0, 0, 0, 0}},
        {"one each", {{1, 2}, {3, 4}, {5, 6}}, {1, 2, 3, 4, 5, 6}},
        {"one more than positions", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        JX::VertexArray triangle;
        triangle.addVertices({{0, 0}, {1, 0}, {0, 1}});
        triangle.addTextureCoordinates(c.coordinates);
        triangle.uploadVertexArrayData();

        GLint buffer = 0;
        // Taken from the attribute itself, so the test looks at the buffer that GL would really
        // read for attribute 1.
        glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        ASSERT_NE(buffer, 0);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // The expected sizes are 24, 24 and 32 bytes. The test stops on a mismatch, because the
        // read below copies `size` bytes into a vector of the expected length.
        ASSERT_EQ(size, static_cast<GLint>(c.uploaded.size() * sizeof(float)));
        // Filled with -1 so that a value never written can't pass for the zero padding.
        std::vector<float> contents(c.uploaded.size(), -1.0f);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, contents.data());
        EXPECT_EQ(contents, c.uploaded);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}
