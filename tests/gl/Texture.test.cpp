// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Texture.h"

#include "Core/FileSystem.h"
#include "Core/Image.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"
#include "OpenGL/VertexArray.h"

#include "GlSupport.h"
#include "ImageFiles.h"
#include "ScratchDirectory.h"
#include "StdoutCapture.h"

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

using JXTest::CaptureStdout;
using JXTest::GlCall;
using JXTest::LogLine;
using JXTest::Pixel;

namespace
{
    // Checks the texture wrapper against a live GL context from two sides: the exact list of GL
    // calls that a recorder captures, and what GL then stores, reads back or draws. UploadCalls
    // holds the call list expected of an accepted upload, StorageOf and TexelsOf query level 0,
    // and DrawOverViewport renders a region of the texture for pixel comparison. StorageOf and
    // TexelsOf bind the texture and leave it bound, so tests compare the recorded calls before
    // they use these helpers. Where console output is compared, the texture lives on the heap, so
    // its pointer outlasts the capturing lambda and LinkingLine can use it.
    class Texture : public JXTest::GlTest
    {
    };

    // The calls of one accepted upload, after the texture was bound.
    std::vector<GlCall> UploadCalls(long long id, int width, int height, int format)
    {
        // The order matters: the unpack alignment must be set before glTexImage2D reads the client
        // memory, and the parameters apply to the texture still bound. GL's default minification
        // filter wants mipmaps, and as level 0 is the one level uploaded, the texture would be
        // incomplete without GL_NEAREST. The pixel pointer isn't listed among the arguments; tests
        // look it up in `pointers`.
        return {
            {"glBindTexture", GL_TEXTURE_2D, id},
            {"glPixelStorei", GL_UNPACK_ALIGNMENT, 1},
            {"glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE},
            {"glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
            {"glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
            {"glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST},
            {"glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST},
            {"glBindTexture", GL_TEXTURE_2D, 0},
        };
    }

    // Size and internal format of level 0 as GL stores it.
    struct Storage
    {
        // GL leaves an output untouched when a query fails, so a zero here means that no value
        // arrived.
        GLint width = 0;
        GLint height = 0;
        GLint format = 0;
    };

    Storage StorageOf(JX::Texture& texture)
    {
        Storage storage;
        // The level queries read whatever is bound to GL_TEXTURE_2D on the active unit, so the
        // bind has to come first.
        glBindTexture(GL_TEXTURE_2D, texture.getTextureID());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &storage.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &storage.height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &storage.format);
        return storage;
    }

    // Level 0 read back as RGBA bytes, row 0 first.
    std::vector<unsigned char> TexelsOf(JX::Texture& texture)
    {
        // glGetTexImage writes without knowing the size of the vector, so the wrapper's width and
        // height must match the storage GL holds. A 5 x 3 texture needs 5 * 3 * 4 = 60 bytes.
        std::vector<unsigned char> texels(static_cast<std::size_t>(texture.getWidth()) * texture.getHeight() * 4);
        glBindTexture(GL_TEXTURE_2D, texture.getTextureID());
        // Rows must follow each other without gaps, because callers find a texel at (y * width +
        // x) * 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    // Draws the texture over the whole viewport of width x height pixels with the default
    // textured shader and quad, `source` selecting the region of the texture.
    void DrawOverViewport(JX::Texture& texture, int width, int height, JX::Vector4<float> source)
    {
        // The viewport matches the area that callers read back, so a texture of 5 texels drawn 40
        // pixels wide gives 8 pixels to each texel.
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        JX::Shader* shader = JX::ObjectLibrary::DefaultTexturedShader;
        shader->setTexture("u_texture0", 0, texture);
        // Maps 0 to -1 and 1 to +1 on both axes, so with the identity model matrix the unit square
        // fills the viewport exactly.
        shader->setUniformMatrix4("u_projectionMatrix", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
        shader->setUniformMatrix4("u_modelMatrix", glm::mat4(1.0f));
        // The region is an origin followed by a size, in texture coordinates: (0, 0, 1, 1) is the
        // whole texture, while (-1, -1, 3, 3) runs from -1 to 2.
        shader->setUniformVector4f("u_textureSource", source);
        shader->setUniformVector4f("u_color", JX::Vector4<float>(1, 1, 1, 1));
        shader->setupForDraw();
        JX::ObjectLibrary::DefaultVertexArray->draw();
    }
}

static_assert(std::is_base_of_v<JX::Object, JX::Texture>);
// The destructor deletes the GL name, so a copy holding the same name would lead to a second
// delete.
static_assert(!std::is_copy_constructible_v<JX::Texture>);

TEST_F(Texture, EmptyTextureHasANameAndNoStorage)
{
    // Created before the texture, so that the constructor's own calls are recorded too.
    JXTest::GlCallRecorder recorder;
    JX::Texture texture;

    // glGenTextures never hands out 0, which stands for the default texture.
    EXPECT_NE(texture.getTextureID(), 0u);
    EXPECT_EQ(texture.getWidth(), 0);
    EXPECT_EQ(texture.getHeight(), 0);
    // One generated name and nothing else: without a size the constructor neither binds nor
    // allocates.
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glGenTextures", 1, texture.getTextureID()}}));
    EXPECT_TRUE(texture.isLinked());
}

TEST_F(Texture, SizedTextureGetsRgba8StorageWithoutPixels)
{
    JXTest::GlCallRecorder recorder;
    JX::Texture texture(JX::Vector2u(64, 32), 4);
    const long long id = texture.getTextureID();

    // The sized constructor is expected to generate a name and then run the same sequence as an
    // upload of four channels.
    std::vector<GlCall> expected = {{"glGenTextures", 1, id}};
    for (const GlCall& call : UploadCalls(id, 64, 32, GL_RGBA))
        expected.push_back(call);
    EXPECT_EQ(recorder.calls(), expected);
    const std::vector<GlCall> images = recorder.calls({"glTexImage2D"});
    ASSERT_EQ(images.size(), 1u);
    // With a null pointer glTexImage2D allocates the storage but leaves its contents undefined,
    // which is why size and format are checked here and no texels.
    EXPECT_EQ(images[0].pointers, (std::vector<const void*>{nullptr}));

    EXPECT_EQ(texture.getWidth(), 64);
    EXPECT_EQ(texture.getHeight(), 32);
    const Storage storage = StorageOf(texture);
    EXPECT_EQ(storage.width, 64);
    EXPECT_EQ(storage.height, 32);
    EXPECT_EQ(storage.format, GL_RGBA8);
}

TEST_F(Texture, UploadChoosesTheFormatByChannelCount)
{
    struct Case
    {
        int channels;
        int format;
    };
    // The channel count decides the client format alone; the internal format stays GL_RGBA8 in all
    // three cases.
    constexpr Case cases[] = {{1, GL_RED}, {3, GL_RGB}, {4, GL_RGBA}};
    // One texture serves all cases, so the second and third uploads also replace storage that
    // already exists.
    JX::Texture texture;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("channels " + std::to_string(c.channels));
        // The width of 5 gives rows of 5, 15 and 20 bytes, so the first two cases aren't multiples
        // of four.
        std::vector<unsigned char> data(static_cast<std::size_t>(5 * 3 * c.channels), 77);
        JXTest::GlCallRecorder recorder;
        texture.uploadTextureData(data.data(), 5, 3, c.channels);

        EXPECT_EQ(recorder.calls(), UploadCalls(texture.getTextureID(), 5, 3, c.format));
        // The recorded pointer is the caller's own buffer, so the pixels reach GL without an
        // intermediate copy.
        EXPECT_EQ(recorder.calls({"glTexImage2D"}).at(0).pointers, (std::vector<const void*>{data.data()}));
        EXPECT_EQ(StorageOf(texture).format, GL_RGBA8);
    }
}

TEST_F(Texture, OtherChannelCountsAreRefusedButTheSizeIsKept)
{
    // Covers a count below the supported ones, the gap between 1 and 3, and a count above 4.
    for (int channels : {0, 2, 5})
    {
        SCOPED_TRACE("channels " + std::to_string(channels));
        JX::Texture texture;
        // Large enough for the biggest case, 4 * 2 * 5 = 40 bytes.
        std::vector<unsigned char> data(64, 1);
        JXTest::GlCallRecorder recorder;
        const std::string out = CaptureStdout([&] { texture.uploadTextureData(data.data(), 4, 2, channels); });

        EXPECT_EQ(out, LogLine("WARNING", "Texture", "Unsupported number of channels"));
        // The size is taken over before the channel count is refused, so getWidth and getHeight
        // don't prove that GL holds storage.
        EXPECT_EQ(texture.getWidth(), 4);
        EXPECT_EQ(texture.getHeight(), 2);
        // Bound, and nothing uploaded.
        EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glBindTexture", GL_TEXTURE_2D, texture.getTextureID()}}));
        // An accepted upload ends by binding 0; a refused one stops early and leaves the texture
        // bound.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<unsigned>(bound), texture.getTextureID());
    }

    // The image constructor goes the same way.
    std::vector<unsigned char> pixels(4 * 2 * 2, 50);
    JX::Image image(pixels, 4, 2, 2);
    JX::Texture* texture = nullptr;
    // Construction happens inside the capture, so the linking line comes out ahead of the warning.
    const std::string out = CaptureStdout([&] { texture = new JX::Texture(image); });
    EXPECT_EQ(out, JXTest::LinkingLine(texture) + LogLine("WARNING", "Texture", "Unsupported number of channels"));
    EXPECT_EQ(texture->getWidth(), 4);
    delete texture;
}

TEST_F(Texture, OddWidthRgbRowsUploadTightlyPackedAndDrawWithNearestTexels)
{
    // Five texels of three bytes: 15-byte rows, which GL's default alignment would pad to 16.
    constexpr int Width = 5;
    constexpr int Height = 3;
    // Red identifies the column and green the row, so a shifted or swapped texel can't match by
    // chance. The largest values, at (4, 2), are 210, 180 and 125 and still fit a byte.
    const auto texel = [](int x, int y) { return Pixel(10 + 50 * x, 20 + 80 * y, 5 + 20 * (x + y), 255); };
    std::vector<unsigned char> data;
    for (int y = 0; y < Height; ++y)
    {
        for (int x = 0; x < Width; ++x)
        {
            const Pixel p = texel(x, y);
            data.insert(data.end(), {p.r, p.g, p.b});
        }
    }

    JX::Texture texture;
    // Hands over 45 bytes. With rows padded to 16 bytes, GL would start row 1 at byte 16 instead
    // of 15, mixing up its channels, and would read row 2 from bytes 32 to 46, past the end.
    texture.uploadTextureData(data.data(), Width, Height, 3);

    // Stored as RGBA8, alpha 1 everywhere.
    const std::vector<unsigned char> texels = TexelsOf(texture);
    for (int y = 0; y < Height; ++y)
    {
        for (int x = 0; x < Width; ++x)
        {
            // Four bytes per texel, rows from the bottom: the last texel (4, 2) starts at (2 * 5 +
            // 4) * 4 = 56.
            const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 4;
            EXPECT_EQ(Pixel(texels[i], texels[i + 1], texels[i + 2], texels[i + 3]), texel(x, y))
                << "texel " << x << ", " << y;
        }
    }

    // Magnified eight times: every pixel shows exactly one texel, with hard edges between them.
    constexpr int Scale = 8;
    DrawOverViewport(texture, Width * Scale, Height * Scale, JX::Vector4<float>(0, 0, 1, 1));
    const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, Width * Scale, Height * Scale);
    int wrong = 0;
    for (int y = 0; y < pixels.height(); ++y)
    {
        for (int x = 0; x < pixels.width(); ++x)
        {
            // Integer division finds the texel behind a pixel: x = 15 gives 15 / 8 = 1. The &&
            // raises `wrong` for mismatches alone, so all of them are counted while the first five
            // are printed.
            if (pixels.at(x, y) != texel(x / Scale, y / Scale) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << testing::PrintToString(pixels.at(x, y))
                              << ", expected " << testing::PrintToString(texel(x / Scale, y / Scale));
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Texture, OneChannelImageSamplesAsRedOnly)
{
    // Three texels wide, rows given from the top: the image puts the bottom row first.
    std::vector<unsigned char> rowsFromTop = {10, 20, 30, 40, 50, 60};
    // The image holds the rows as 40, 50, 60, 10, 20, 30 after turning them over. Each row is 3
    // bytes long, so this upload depends on tight packing as well.
    JX::Image image(rowsFromTop, 3, 2, 1);
    JX::Texture texture(image);
    EXPECT_EQ(texture.getWidth(), 3);
    EXPECT_EQ(texture.getHeight(), 2);

    constexpr int Scale = 4;
    DrawOverViewport(texture, 3 * Scale, 2 * Scale, JX::Vector4<float>(0, 0, 1, 1));
    const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 3 * Scale, 2 * Scale);
    // Bottom row on screen: the image's second row.
    EXPECT_EQ(pixels.at(0, 0), Pixel(40, 0, 0));
    // Pixel (5, 1) lies in texel (1, 0), since 5 / 4 = 1 and 1 / 4 = 0. GL fills the channels
    // missing from a GL_RED upload with green 0, blue 0 and alpha 1.
    EXPECT_EQ(pixels.at(Scale + 1, 1), Pixel(50, 0, 0));
    EXPECT_EQ(pixels.at(3 * Scale - 1, 0), Pixel(60, 0, 0));
    // The topmost pixel row, 7, falls into texel row 1, which is the first row given.
    EXPECT_EQ(pixels.at(0, 2 * Scale - 1), Pixel(10, 0, 0));
    EXPECT_EQ(pixels.at(3 * Scale - 1, 2 * Scale - 1), Pixel(30, 0, 0));
}

TEST_F(Texture, CoordinatesOutsideTheTextureSampleTheEdgeTexels)
{
    // Indexed as [row][column], with row 0 uploaded first and therefore lowest on screen.
    const Pixel colors[2][2] = {{Pixel(255, 0, 0), Pixel(0, 255, 0)}, {Pixel(0, 0, 255), Pixel(255, 255, 0)}};
    std::vector<unsigned char> data;
    for (const auto& row : colors)
        for (const Pixel& p : row)
            data.insert(data.end(), {p.r, p.g, p.b, p.a});
    JX::Texture texture;
    texture.uploadTextureData(data.data(), 2, 2, 4);

    // The source region runs from -1 to 2 in both directions: the outer thirds lie outside.
    DrawOverViewport(texture, 60, 60, JX::Vector4<float>(-1, -1, 3, 3));
    const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 60, 60);
    // Pixel x samples at -1 + 3 * (x + 0.5) / 60. Pixel 10 gives -0.475 and pixel 45 gives 1.275;
    // repeating the texture would turn these into 0.525 and 0.275 and show the opposite texel, so
    // these two tell clamping from wrapping. Pixels 29 and 30 sit on either side of the middle.
    for (int y : {0, 10, 29, 30, 45, 59})
    {
        for (int x : {0, 10, 29, 30, 45, 59})
            EXPECT_EQ(pixels.at(x, y), colors[y < 30 ? 0 : 1][x < 30 ? 0 : 1]) << "pixel " << x << ", " << y;
    }
}

TEST_F(Texture, SetFromImageRespecifiesSizeAndContents)
{
    // The two images differ in size, channel count and fill value, so anything left of the first
    // would show after the second is set.
    std::vector<unsigned char> small(2 * 2 * 4, 10);
    std::vector<unsigned char> large(7 * 5 * 3, 200);
    JX::Image smallImage(small, 2, 2, 4);
    JX::Image largeImage(large, 7, 5, 3);
    JX::Texture texture(smallImage);

    texture.setFromImage(largeImage);
    EXPECT_EQ(texture.getWidth(), 7);
    EXPECT_EQ(texture.getHeight(), 5);
    const Storage storage = StorageOf(texture);
    EXPECT_EQ(storage.width, 7);
    EXPECT_EQ(storage.height, 5);
    const std::vector<unsigned char> texels = TexelsOf(texture);
    // The 200s come from the new image; alpha is 255 because GL supplies 1 for an RGB upload.
    EXPECT_EQ(Pixel(texels[0], texels[1], texels[2], texels[3]), Pixel(200, 200, 200, 255));
}

TEST_F(Texture, FileIsLoadedUpright)
{
    // The process id keeps test processes that run at the same time from sharing a file.
    const std::string name = "jx_texture_test_" + std::to_string(getpid()) + ".png";
    // The file is written under the working directory, but the texture gets the bare name, so
    // loading has to put the directory in front.
    JXTest::ScopedFile file(JX::FileSystem::GetWorkingDirectory() + name);
    // Two rows from the top: red, red / blue, blue.
    ASSERT_TRUE(JXTest::WritePng(file.path(), 2, 2, 3, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));

    JX::Texture texture(name);
    EXPECT_EQ(texture.getWidth(), 2);
    EXPECT_EQ(texture.getHeight(), 2);
    // Texture row 0 is the picture's bottom row.
    const std::vector<unsigned char> texels = TexelsOf(texture);
    // Bytes 0 to 3 are the first texel of row 0; with two texels of four bytes per row, row 1
    // starts at byte 8.
    EXPECT_EQ(Pixel(texels[0], texels[1], texels[2], texels[3]), Pixel(0, 0, 255));
    EXPECT_EQ(Pixel(texels[8], texels[9], texels[10], texels[11]), Pixel(255, 0, 0));
}

// An absolute path outside the program's directory loads as it stands, and a missing one is
// reported under the path tried, with nothing put in front of it.
TEST_F(Texture, FileAtAnAbsolutePathIsLoadedFromThere)
{
    JXTest::ScratchDirectory scratch("jx-texture-absolute");
    ASSERT_FALSE(scratch.path().empty());
    const std::string path = scratch.path("upright.png");
    ASSERT_TRUE(JXTest::WritePng(path, 2, 2, 3, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));

    JX::Texture* texture = nullptr;
    std::string out = CaptureStdout([&] { texture = new JX::Texture(path); });
    // The linking line alone is expected, so a successful load prints neither an error nor a
    // warning.
    EXPECT_EQ(out, JXTest::LinkingLine(texture));
    EXPECT_EQ(texture->getWidth(), 2);
    EXPECT_EQ(texture->getHeight(), 2);
    const std::vector<unsigned char> texels = TexelsOf(*texture);
    EXPECT_EQ(Pixel(texels[0], texels[1], texels[2], texels[3]), Pixel(0, 0, 255));
    EXPECT_EQ(Pixel(texels[8], texels[9], texels[10], texels[11]), Pixel(255, 0, 0));
    delete texture;

    const std::string missing = scratch.path("missing.png");
    // A failed load doesn't stop the constructor: the image comes back without a usable channel
    // count, and the upload then refuses it with its own warning.
    out = CaptureStdout([&] { texture = new JX::Texture(missing); });
    EXPECT_EQ(out, JXTest::LinkingLine(texture) +
                       LogLine("ERROR", "FileSystem", "Image from " + missing + " could not be loaded") +
                       LogLine("WARNING", "Texture", "Unsupported number of channels"));
    EXPECT_EQ(texture->getWidth(), 0);
    delete texture;
}

TEST_F(Texture, MissingFileLeavesTheTextureWithoutStorage)
{
    const std::string name = "jx_texture_test_missing.png";
    JX::Texture* texture = nullptr;
    const std::string out = CaptureStdout([&] { texture = new JX::Texture(name); });

    // For a relative name the error shows the full path tried, with the working directory in
    // front.
    EXPECT_EQ(out, JXTest::LinkingLine(texture) +
                       LogLine("ERROR", "FileSystem",
                               "Image from " + JX::FileSystem::GetWorkingDirectory() + name + " could not be loaded") +
                       LogLine("WARNING", "Texture", "Unsupported number of channels"));
    EXPECT_EQ(texture->getWidth(), 0);
    EXPECT_EQ(texture->getHeight(), 0);
    // The object still owns its GL name after the failed load.
    EXPECT_TRUE(texture->isLinked());
    delete texture;
}

TEST_F(Texture, BindAndUnbindGoThroughTheActiveUnit)
{
    JX::Texture texture;
    // Selected before the recorder starts, so the expected list holds nothing but the binds.
    glActiveTexture(GL_TEXTURE3);
    JXTest::GlCallRecorder recorder;
    texture.bind();
    // The second bind must reach GL as well, which shows that bind keeps no memory of what is
    // already bound.
    texture.bind();
    texture.unbind();
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glBindTexture", GL_TEXTURE_2D, texture.getTextureID()},
                                                     {"glBindTexture", GL_TEXTURE_2D, texture.getTextureID()},
                                                     {"glBindTexture", GL_TEXTURE_2D, 0}}));
    // Bind calls and binding queries act on the active unit, so unit 0 is put back.
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(Texture, DestructorDeletesTheNameOnce)
{
    JX::Texture* texture = new JX::Texture();
    // Read while the object still exists, as the checks below need the name after the delete.
    const long long id = texture->getTextureID();
    JXTest::GlCallRecorder recorder;
    delete texture;
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glDeleteTextures", 1, id}}));
    EXPECT_EQ(glIsTexture(static_cast<GLuint>(id)), GL_FALSE);
}
