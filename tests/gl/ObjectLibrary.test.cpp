// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/ObjectLibrary.h"

#include "Core/FileSystem.h"
#include "Core/Image.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"

#include "ChildProcess.h"
#include "DefaultEntries.h"
#include "GlSupport.h"
#include "ImageFiles.h"
#include "StdoutCapture.h"

#include <glad/gl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using JXTest::CaptureStdout;
using JXTest::BufferContents;
using JXTest::LibraryAddedLines;
using JXTest::LinkingLine;
using JXTest::LogLine;
using JXTest::UnlinkingLine;

namespace
{
    // Adds nothing to JXTest::GlTest and just gives the tests below a suite name of their own.
    // Inside a test body the bare name ObjectLibrary means this fixture, so the class under test
    // has to be written JX::ObjectLibrary throughout.
    class ObjectLibrary : public JXTest::GlTest
    {
    };

    // Fixes the source name of the expected log text, leaving level and message to the caller.
    // Most results are compared with captured output by whole-string equality, so an extra,
    // missing or reordered line fails the test.
    std::string Library(const std::string& level, const std::string& message)
    {
        return LogLine(level, "ObjectLibrary", message);
    }

    // A file in the executable's directory, where the engine looks for relative paths.
    std::string LocalName(const std::string& stem)
    {
        // The process id keeps test programs running at the same time from overwriting each
        // other's files. With id 1234 and the stem "image.png" the result is
        // "jx_library_test_1234_image.png"; the stem brings its own extension.
        return "jx_library_test_" + std::to_string(getpid()) + "_" + stem;
    }
}

TEST_F(ObjectLibrary, DefaultEntriesAreFoundByNameAndType)
{
    // The static type of the pointer passed in tells FindObject which type is wanted, so the three
    // variables need their exact types.
    JX::VertexArray* vertexArray = nullptr;
    JX::Shader* textured = nullptr;
    JX::Shader* colored = nullptr;
    const std::string out = CaptureStdout([&] {
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("DefaultVertexArray", vertexArray));
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("DefaultTexturedShader", textured));
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("DefaultColoredShader", colored));
    });
    // A lookup that succeeds writes nothing to the log.
    EXPECT_EQ(out, "");
    EXPECT_EQ(vertexArray, JX::ObjectLibrary::DefaultVertexArray);
    EXPECT_EQ(textured, JX::ObjectLibrary::DefaultTexturedShader);
    EXPECT_EQ(colored, JX::ObjectLibrary::DefaultColoredShader);
    // The two shaders share a type, so this tells a lookup by name from one that returns the first
    // object of the right type.
    EXPECT_NE(textured, colored);
}

TEST_F(ObjectLibrary, DefaultVertexArrayHoldsTheUploadedUnitQuad)
{
    // Corners in the order that the indices below rely on: 0, 1, 2 and 2, 1, 3 are two triangles
    // sharing the diagonal between corners 1 and 2. Positions and texture coordinates use the same
    // values.
    const std::vector<JX::Vector2f> quad = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(JX::defaultVertices, quad);
    EXPECT_EQ(JX::defaultTextureCoordinates, quad);
    EXPECT_EQ(JX::defaultIndices, (std::vector<int>{0, 1, 2, 2, 1, 3}));

    // What GL holds: two float attributes of two components, and six 32-bit indices.
    JX::ObjectLibrary::DefaultVertexArray->bind();
    // The same four corners flattened to x, y pairs, giving the 4 * 2 = 8 floats that are read
    // back from each attribute's buffer.
    const std::vector<float> quadFloats = {0, 0, 1, 0, 0, 1, 1, 1};
    for (GLuint attribute : {0u, 1u})
    {
        SCOPED_TRACE("attribute " + std::to_string(attribute));
        // The start values are ones the checks below reject. That is why normalized starts at -1:
        // with 0 it would equal GL_FALSE even if the query wrote nothing.
        GLint enabled = 0, size = 0, type = 0, normalized = -1, stride = -1, buffer = 0;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(size, 2);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(normalized, GL_FALSE);
        // Two floats of 4 bytes each. GL reports the stride as it was specified, so a stride of 0,
        // which also means tightly packed, would not match here.
        EXPECT_EQ(stride, 8);
        // Stops the test here, because buffer 0 is no buffer object and has no contents to read
        // back.
        ASSERT_NE(buffer, 0);
        EXPECT_EQ(BufferContents<float>(GL_ARRAY_BUFFER, buffer, 8), quadFloats);
    }
    // The element buffer binding is part of the vertex array's state, so this query depends on the
    // bind() above still being in effect.
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    ASSERT_NE(elements, 0);
    EXPECT_EQ(BufferContents<unsigned>(GL_ELEMENT_ARRAY_BUFFER, elements, 6),
              (std::vector<unsigned>{0, 1, 2, 2, 1, 3}));
}

TEST_F(ObjectLibrary, DefaultShaderSourcesKeepTheirExactTexts)
{
    // The lengths leave out the terminating zero. An edit that adds or drops even one space or
    // newline changes them, so the numbers have to be updated together with the texts.
    EXPECT_EQ(std::strlen(JX::defaultTexturedVertexShaderSource), 515u);
    EXPECT_EQ(std::strlen(JX::defaultTexturedFragmentShaderSource), 184u);
    EXPECT_EQ(std::strlen(JX::defaultColoredVertexShaderSource), 250u);
    EXPECT_EQ(std::strlen(JX::defaultColoredFragmentShaderSource), 103u);

    for (const char* source : {JX::defaultTexturedVertexShaderSource, JX::defaultTexturedFragmentShaderSource,
                               JX::defaultColoredVertexShaderSource, JX::defaultColoredFragmentShaderSource})
    {
        const std::string text = source;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The newline before #version is legal, since GLSL allows white space ahead
        // of that directive.
        EXPECT_EQ(text.rfind("\n#version 330 core\n", 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - 2), "}\n") << text;
    }
    // The spaces that are easy to lose.
    EXPECT_NE(std::string(JX::defaultTexturedVertexShaderSource)
                  .find("\n        textureCoordinate.x * u_textureSource.z + u_textureSource.x, \n"),
              std::string::npos);
    // The two spaces after the equals sign belong to the expected text.
    EXPECT_NE(std::string(JX::defaultTexturedFragmentShaderSource)
                  .find("\n    FragColor =  texture(u_texture0, TexCoord) * u_color;\n}\n"),
              std::string::npos);
    EXPECT_NE(
        std::string(JX::defaultColoredFragmentShaderSource).find("\n\nvoid main() {\n    FragColor = u_color;\n}\n"),
        std::string::npos);

    // Both default programs declare the uniforms the draws set, so none is missing.
    const std::string out = CaptureStdout([] {
        // GL gives -1 for a name that is not an active uniform, which includes one that is
        // declared but has no effect on the result. The check thus asks for more than a
        // declaration in the source.
        for (const char* uniform : {"u_projectionMatrix", "u_modelMatrix", "u_color", "u_textureSource", "u_texture0"})
            EXPECT_NE(JX::ObjectLibrary::DefaultTexturedShader->getUniformLocation(uniform), -1) << uniform;
        for (const char* uniform : {"u_projectionMatrix", "u_modelMatrix", "u_color"})
            EXPECT_NE(JX::ObjectLibrary::DefaultColoredShader->getUniformLocation(uniform), -1) << uniform;
    });
    EXPECT_EQ(out, "");
}

TEST_F(ObjectLibrary, FindObjectReportsMissingNamesAndWrongTypes)
{
    JX::Texture* texture = JX::ObjectLibrary::CreateTexture("A", JX::Vector2u(2, 2), 4);

    // Starts out at a known object instead of null, so that the checks after both failed lookups
    // can tell an untouched variable from one that was reset to null.
    JX::Shader* keep = JX::ObjectLibrary::DefaultColoredShader;
    std::string out = CaptureStdout([&] { EXPECT_FALSE(JX::ObjectLibrary::FindObject("Missing", keep)); });
    EXPECT_EQ(out, Library("WARNING", "Object Missing could not be found in the library!"));
    EXPECT_EQ(keep, JX::ObjectLibrary::DefaultColoredShader);

    // The name exists this time but belongs to a texture, so the lookup fails with a different
    // warning from the one for an unknown name.
    out = CaptureStdout([&] { EXPECT_FALSE(JX::ObjectLibrary::FindObject("A", keep)); });
    EXPECT_EQ(out, Library("WARNING", "Object A is not of the requested type!"));
    EXPECT_EQ(keep, JX::ObjectLibrary::DefaultColoredShader);

    JX::Texture* foundTexture = nullptr;
    // A pointer to the base type accepts objects of different kinds, here a texture and a vertex
    // array, so the type test must let derived classes through.
    JX::Object* foundObject = nullptr;
    out = CaptureStdout([&] {
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("A", foundTexture));
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("A", foundObject));
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("DefaultVertexArray", foundObject));
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(foundTexture, texture);
    EXPECT_EQ(foundObject, JX::ObjectLibrary::DefaultVertexArray);

    // Several tests use the name A, and a factory returns what is already registered under a name,
    // so each of them gives it up at the end.
    EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("A"));
}

TEST_F(ObjectLibrary, FactoriesReturnTheObjectAlreadyRegisteredUnderTheName)
{
    JX::Texture* first = nullptr;
    std::string out = CaptureStdout([&] { first = JX::ObjectLibrary::CreateTexture("A", JX::Vector2u(2, 2), 4); });
    ASSERT_NE(first, nullptr);
    // The expected lines are built from the object itself, so they can be put together only after
    // the factory has returned.
    EXPECT_EQ(out, LibraryAddedLines("A", first));
    EXPECT_EQ(first->getWidth(), 2);

    // Set up after the first texture exists, so that its list holds nothing but the calls of the
    // second request.
    JXTest::GlCallRecorder recorder;
    JX::Texture* second = nullptr;
    // Size and channel count both differ from the first request, so a texture built or resized
    // from them would show in the width check or in the recorded calls.
    out = CaptureStdout([&] { second = JX::ObjectLibrary::CreateTexture("A", JX::Vector2u(8, 8), 3); });
    EXPECT_EQ(second, first);
    EXPECT_EQ(out, Library("WARNING", "Object A is already in library!"));
    EXPECT_EQ(first->getWidth(), 2) << "the further arguments must be ignored";
    EXPECT_TRUE(recorder.calls().empty()) << "nothing may be constructed";

    EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("A"));
}

TEST_F(ObjectLibrary, AFactoryOfAnotherTypeTakesTheNameOver)
{
    JX::Texture* texture = JX::ObjectLibrary::CreateTexture("A", JX::Vector2u(2, 2), 4);

    JX::Shader* shader = nullptr;
    const std::string out = CaptureStdout([&] {
        shader = JX::ObjectLibrary::CreateShader("A", JX::defaultColoredVertexShaderSource,
                                                 JX::defaultColoredFragmentShaderSource);
    });
    ASSERT_NE(shader, nullptr);
    // The order matters: the lookup first complains about the type, then the new shader links
    // itself, and only then is the name registered.
    EXPECT_EQ(out, Library("WARNING", "Object A is not of the requested type!") + LinkingLine(shader) +
                       Library("DEBUG", "Object A has been added to the library!"));

    JX::Texture* foundTexture = nullptr;
    JX::Shader* foundShader = nullptr;
    // The name now leads to the shader, so asking for a texture gives the wrong-type warning and
    // not the one for a missing name.
    EXPECT_EQ(CaptureStdout([&] { EXPECT_FALSE(JX::ObjectLibrary::FindObject("A", foundTexture)); }),
              Library("WARNING", "Object A is not of the requested type!"));
    EXPECT_TRUE(JX::ObjectLibrary::FindObject("A", foundShader));
    EXPECT_EQ(foundShader, shader);

    // The library forgot the texture without deleting it: it stays live in the chain.
    EXPECT_TRUE(texture->isLinked());
    EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("A"));
    EXPECT_TRUE(texture->isLinked());
    // No library name leads to this texture any more, so the test has to delete it through its own
    // pointer.
    delete texture;

    // The name went over whole: deleting the object that had it leaves the new one named.
    JX::Texture* old = JX::ObjectLibrary::CreateTexture("B", JX::Vector2u(2, 2), 4);
    // The result is dropped on purpose: capturing merely keeps the expected warning out of the
    // test output.
    CaptureStdout([&] {
        shader = JX::ObjectLibrary::CreateShader("B", JX::defaultColoredVertexShaderSource,
                                                 JX::defaultColoredFragmentShaderSource);
    });
    // The reverse order of the first half: the old object dies while the new one still holds the
    // name.
    delete old;
    // Still holds the address of the shader deleted under the name A, which the allocator may have
    // given to the new one. Clearing it makes sure that a match comes from this lookup.
    foundShader = nullptr;
    EXPECT_TRUE(JX::ObjectLibrary::FindObject("B", foundShader));
    EXPECT_EQ(foundShader, shader);
    EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("B"));
}

// However an object loses its name, its record goes with it: deleting it later leaves the
// name to the object that took it, the empty name included.
TEST_F(ObjectLibrary, AnObjectThatLostItsNameTakesNoNameWithItWhenDeleted)
{
    struct Case
    {
        const char* how;
        std::string name;
        bool released; //!< The old object is released first, so one of its own kind takes over
    };
    // Crosses two questions: whether another kind or the same kind takes the name, and whether
    // that name is empty. An empty name is treated as a real key, not as "no name".
    const std::vector<Case> cases = {
        {"another kind takes the name", "Taken", false},
        {"another kind takes the empty name", "", false},
        {"the same kind takes a released one's name", "Released", true},
        {"the same kind takes a released one's empty name", "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        JX::Texture* old = JX::ObjectLibrary::CreateTexture(c.name, JX::Vector2u(2, 2), 4);
        JX::Object* taker = nullptr;
        CaptureStdout([&] {
            if (c.released)
            {
                // Without this the texture factory would hand back the old object, as it does for
                // a name already in use. Once unlinked, the old one no longer counts and a second
                // texture is built.
                old->unlink();
                taker = JX::ObjectLibrary::CreateTexture(c.name, JX::Vector2u(2, 2), 4);
            }
            else
            {
                taker = JX::ObjectLibrary::CreateShader(c.name, JX::defaultColoredVertexShaderSource,
                                                        JX::defaultColoredFragmentShaderSource);
            }
        });
        // Has to stop the test here: if both pointers were the same object, the delete below would
        // leave taker dangling.
        ASSERT_NE(taker, old);
        CaptureStdout([&] { delete old; });

        // Typed as the base class so that one lookup serves both the texture and the shader cases.
        JX::Object* found = nullptr;
        EXPECT_TRUE(JX::ObjectLibrary::FindObject(c.name, found));
        EXPECT_EQ(found, taker);
        CaptureStdout([&] { EXPECT_TRUE(JX::ObjectLibrary::DeleteObject(c.name)); });
    }
}

// The library's record of an object goes with the object: an object of someone else's that
// comes to lie at the same address later, and is deleted, takes no library name with it.
TEST_F(ObjectLibrary, AnObjectAtTheAddressOfADeletedOneTakesNoNameWithIt)
{
    JX::Texture* first = JX::ObjectLibrary::CreateTexture("Reused", JX::Vector2u(2, 2), 4);
    // Kept only to compare addresses; it is not dereferenced after the object is gone.
    const void* const address = first;
    CaptureStdout([] { EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("Reused")); });

    // The allocator hands a freed block out again soon, unless a sanitizer holds it back.
    std::vector<JX::Texture*> plain;
    JX::Texture* atAddress = nullptr;
    CaptureStdout([&] {
        // The textures are kept until the search ends. Freeing each one before the next try could
        // make the allocator return the same unwanted block 64 times.
        for (int i = 0; i < 64 && atAddress == nullptr; ++i)
        {
            // Built by its constructor and not by a factory, so the library never gave this
            // texture a name.
            plain.push_back(new JX::Texture(JX::Vector2u(2, 2), 4));
            if (static_cast<const void*>(plain.back()) == address)
                atAddress = plain.back();
        }
    });
    // Must come before the plain textures are deleted: the name has to be in use again at the
    // moment when the object at the old address dies.
    JX::Texture* named = JX::ObjectLibrary::CreateTexture("Reused", JX::Vector2u(2, 2), 4);
    CaptureStdout([&] {
        for (JX::Texture* texture : plain)
            delete texture;
    });
    // The situation under test never came about, so the test gives the name back and reports a
    // skip instead of a pass that proves nothing.
    if (atAddress == nullptr)
    {
        CaptureStdout([] { JX::ObjectLibrary::DeleteObject("Reused"); });
        GTEST_SKIP() << "the allocator did not hand the deleted object's address out again";
    }

    JX::Texture* found = nullptr;
    EXPECT_TRUE(JX::ObjectLibrary::FindObject("Reused", found));
    EXPECT_EQ(found, named);
    CaptureStdout([] { EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("Reused")); });
}

TEST_F(ObjectLibrary, FactoriesBuildEveryKindOfObject)
{
    const std::string directory = JX::FileSystem::GetWorkingDirectory();
    const std::string vertexName = LocalName("shader.vert");
    const std::string fragmentName = LocalName("shader.frag");
    const std::string imageName = LocalName("image.png");
    // The files are written under directory plus name, with no separator added between them, while
    // the factories further down get the bare names. That makes them resolve a relative path.
    JXTest::ScopedFile vertexFile(directory + vertexName);
    JXTest::ScopedFile fragmentFile(directory + fragmentName);
    JXTest::ScopedFile imageFile(directory + imageName);
    JXTest::WriteWholeFile(vertexFile.path(), JX::defaultColoredVertexShaderSource);
    JXTest::WriteWholeFile(fragmentFile.path(), JX::defaultColoredFragmentShaderSource);
    // 3 * 2 pixels of 4 channels make 24 bytes. Width and height differ so that swapping them
    // would be noticed.
    ASSERT_TRUE(JXTest::WritePng(imageFile.path(), 3, 2, 4, std::vector<unsigned char>(3 * 2 * 4, 200)));

    // 5 * 7 pixels of 3 channels make 105 bytes, matching the sizes given to the image.
    std::vector<unsigned char> pixels(5 * 7 * 3, 9);
    JX::Image image(pixels, 5, 7, 3);

    std::string out = CaptureStdout([&] {
        // The same factory gets file names here and the source texts themselves in the next call;
        // both forms must yield a compiled shader.
        JX::Shader* fromFiles = JX::ObjectLibrary::CreateShader("FromFiles", vertexName, fragmentName);
        JX::Shader* fromSources = JX::ObjectLibrary::CreateShader("FromSources", JX::defaultTexturedVertexShaderSource,
                                                                  JX::defaultTexturedFragmentShaderSource);
        JX::Texture* fromPath = JX::ObjectLibrary::CreateTexture("FromPath", imageName);
        JX::Texture* fromImage = JX::ObjectLibrary::CreateTexture("FromImage", image);
        JX::Texture* fromSize = JX::ObjectLibrary::CreateTexture("FromSize", JX::Vector2u(6, 4), 1);
        JX::VertexArray* vertexArray = JX::ObjectLibrary::CreateVertexArray("Geometry");
        JX::RenderTexture* target = JX::ObjectLibrary::CreateRenderTexture("Target", JX::Vector2u(16, 8));
        JX::RenderTexture* scaled =
            JX::ObjectLibrary::CreateRenderTexture("Scaled", JX::Vector2u(16, 8), JX::Vector2f(4, 2));

        EXPECT_EQ(fromPath->getWidth(), 3);
        EXPECT_EQ(fromPath->getHeight(), 2);
        EXPECT_EQ(fromImage->getWidth(), 5);
        EXPECT_EQ(fromImage->getHeight(), 7);
        EXPECT_EQ(fromSize->getWidth(), 6);
        // Without a scale argument the coordinate scale equals the size, 16 by 8. The second
        // target has the same size but reports the 4 by 2 it was given.
        EXPECT_EQ(target->getCoordinateScale(), JX::Vector2f(16, 8));
        EXPECT_EQ(scaled->getCoordinateScale(), JX::Vector2f(4, 2));

        JX::Shader* shader = nullptr;
        JX::Texture* texture = nullptr;
        JX::VertexArray* foundArray = nullptr;
        JX::RenderTexture* renderTexture = nullptr;
        // The variables are reused between lookups, so the comparison counts only after the call
        // has reported success.
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("FromFiles", shader) && shader == fromFiles);
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("FromSources", shader) && shader == fromSources);
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("FromImage", texture) && texture == fromImage);
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("Geometry", foundArray) && foundArray == vertexArray);
        EXPECT_TRUE(JX::ObjectLibrary::FindObject("Scaled", renderTexture) && renderTexture == scaled);
    });
    // Every source compiled and every file loaded: no error line.
    EXPECT_EQ(out.find("ERROR::"), std::string::npos) << out;

    for (const char* name :
         {"FromFiles", "FromSources", "FromPath", "FromImage", "FromSize", "Geometry", "Target", "Scaled"})
        EXPECT_TRUE(JX::ObjectLibrary::DeleteObject(name)) << name;
}

TEST_F(ObjectLibrary, DeleteObjectReleasesTheObjectAndForgetsTheName)
{
    JX::Texture* texture = JX::ObjectLibrary::CreateTexture("A", JX::Vector2u(2, 2), 4);
    // The id and the expected unlinking line both need the live object, so they are taken before
    // it is deleted.
    const long long textureID = texture->getTextureID();
    const std::string unlinking = UnlinkingLine(texture);

    JXTest::GlCallRecorder recorder;
    bool deleted = false;
    std::string out = CaptureStdout([&] { deleted = JX::ObjectLibrary::DeleteObject("A"); });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(out, unlinking + Library("DEBUG", "Object A has been removed from the library!"));
    // Exactly one GL call, deleting one texture with the id noted above. A second delete or a
    // stray bind would make the lists differ.
    EXPECT_EQ(recorder.calls(), (std::vector<JXTest::GlCall>{{"glDeleteTextures", 1, textureID}}));

    JX::Object* found = nullptr;
    out = CaptureStdout([&] { EXPECT_FALSE(JX::ObjectLibrary::FindObject("A", found)); });
    EXPECT_EQ(out, Library("WARNING", "Object A could not be found in the library!"));
}

// However a named object is destroyed, its name goes with it and can be given again.
TEST_F(ObjectLibrary, ANameNeverOutlivesItsObject)
{
    struct Case
    {
        const char* how;
        // Used twice per case, first for the object to destroy and later to show that the name can
        // be given again.
        std::function<JX::Object*()> create;
        std::function<void(JX::Object*)> destroy;
    };
    // Shared by the first and last cases, so the same kind of object is destroyed once directly
    // and once through the library.
    const auto shader = [] {
        return JX::ObjectLibrary::CreateShader("Named", JX::defaultColoredVertexShaderSource,
                                               JX::defaultColoredFragmentShaderSource);
    };
    // In the polygon case the local polygon is constructed with true for ownership, and the array
    // goes when the polygon leaves scope at the end of the lambda.
    const std::vector<Case> cases = {
        {"a plain delete", shader, [](JX::Object* object) { delete object; }},
        {"a polygon that owns its vertex array", [] { return JX::ObjectLibrary::CreateVertexArray("Named"); },
         [](JX::Object* object) { JX::Polygon polygon(static_cast<JX::VertexArray*>(object), true); }},
        {"a plain delete of a render texture",
         [] { return JX::ObjectLibrary::CreateRenderTexture("Named", JX::Vector2u(4, 4)); },
         [](JX::Object* object) { delete object; }},
        {"DeleteObject", shader, [](JX::Object*) { EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("Named")); }},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.how);
        JX::Object* object = item.create();
        // From here on object dangles and must not be used; the checks go through the name
        // instead.
        item.destroy(object);

        JX::Object* found = nullptr;
        std::string out = CaptureStdout([&] { EXPECT_FALSE(JX::ObjectLibrary::FindObject("Named", found)); });
        EXPECT_EQ(out, Library("WARNING", "Object Named could not be found in the library!"));
        EXPECT_EQ(found, nullptr);

        // A new object under the name: the lookup finds nothing (a render texture links its
        // colour texture too, so only the first and last lines are compared).
        JX::Object* again = nullptr;
        out = CaptureStdout([&] { again = item.create(); });
        const std::string added = Library("DEBUG", "Object Named has been added to the library!");
        EXPECT_EQ(out.rfind(Library("WARNING", "Object Named could not be found in the library!"), 0), 0u) << out;
        // The size test keeps the subtraction from wrapping around when the output is shorter than
        // the expected line. In that case the whole output is compared, and the failure message
        // shows it.
        EXPECT_EQ(out.size() >= added.size() ? out.substr(out.size() - added.size()) : out, added);
        EXPECT_TRUE(again->isLinked());
        EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("Named"));
    }
}

TEST_F(ObjectLibrary, ADeletedDefaultEntryIsForgottenAndMadeAgainByTheNextEngine)
{
    // A render texture copies the default pointers; they must not keep the deleted shader either.
    JX::RenderTexture target(JX::Vector2u(4, 4));
    // Has to hold first: if the render texture had not copied the pointer, finding it null after
    // the delete would say nothing about the cleanup.
    ASSERT_EQ(JX::RenderTexture::DefaultColoredShader, JX::ObjectLibrary::DefaultColoredShader);

    // A plain delete does get rid of a default entry, unlike DeleteObject, which refuses these
    // names. Both static pointers and the name must be cleared by it.
    delete JX::ObjectLibrary::DefaultColoredShader;
    EXPECT_EQ(JX::ObjectLibrary::DefaultColoredShader, nullptr);
    EXPECT_EQ(JX::RenderTexture::DefaultColoredShader, nullptr);
    JX::Shader* found = nullptr;
    EXPECT_FALSE(JX::ObjectLibrary::FindObject("DefaultColoredShader", found));

    // A draw that needs the missing shader draws nothing instead of reaching freed memory.
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    JXTest::GlCallRecorder recorder;
    target.draw(quad);
    // Not even a bind or a state change is allowed, so the draw has to notice the null shader
    // before it makes its first GL call.
    EXPECT_TRUE(recorder.calls().empty());

    // Restarts the engine within the test. The render texture and the polygon are still in scope,
    // so their destructors run after the restart.
    JX::ObjectChain::TearDown();
    JX::ObjectChain::Initialize();
    ASSERT_NE(JX::ObjectLibrary::DefaultColoredShader, nullptr);
    EXPECT_TRUE(JX::ObjectLibrary::DefaultColoredShader->isLinked());
    EXPECT_TRUE(JX::ObjectLibrary::FindObject("DefaultColoredShader", found));
    EXPECT_EQ(found, JX::ObjectLibrary::DefaultColoredShader);
}

TEST_F(ObjectLibrary, DeleteObjectOfAMissingNameWarnsTwice)
{
    // Starts as true so that the false checked below can only come from the call.
    bool deleted = true;
    const std::string out = CaptureStdout([&] { deleted = JX::ObjectLibrary::DeleteObject("Missing"); });
    EXPECT_FALSE(deleted);
    // The same line appears twice in a row. FindObject alone writes it once for a missing name, so
    // a change to either function's logging can break this check.
    EXPECT_EQ(out, Library("WARNING", "Object Missing could not be found in the library!") +
                       Library("WARNING", "Object Missing could not be found in the library!"));
}

TEST_F(ObjectLibrary, DefaultEntriesCannotBeDeleted)
{
    // Covers the whole loop, so the empty list at the end shows that neither the lookups nor the
    // refused deletions reached GL.
    JXTest::GlCallRecorder recorder;
    for (const char* name : {"DefaultVertexArray", "DefaultTexturedShader", "DefaultColoredShader"})
    {
        SCOPED_TRACE(name);
        JX::Object* before = nullptr;
        ASSERT_TRUE(JX::ObjectLibrary::FindObject(name, before));

        bool deleted = true;
        const std::string out = CaptureStdout([&] { deleted = JX::ObjectLibrary::DeleteObject(name); });
        EXPECT_FALSE(deleted);
        // A refusal writes this one warning and nothing else: no unlinking line and no
        // missing-name warning.
        EXPECT_EQ(out, Library("WARNING", std::string("Object ") + name + " cannot be removed from the library!"));

        JX::Object* after = nullptr;
        EXPECT_TRUE(JX::ObjectLibrary::FindObject(name, after));
        // The name must still lead to the same object, not to a replacement made under it.
        EXPECT_EQ(after, before);
        EXPECT_TRUE(after->isLinked());
    }
    EXPECT_TRUE(recorder.calls().empty());
}
