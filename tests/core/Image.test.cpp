// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Image.h"

#include "Core/FileSystem.h"

#include "ChildProcess.h"
#include "ImageFiles.h"
#include "StdoutCapture.h"
#include "ValuePrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using JX::Color;
using JX::Image;
using JX::Vector2u;

// Each image owns its buffer alone: copies are deep, moves hand the buffer over.
static_assert(std::is_copy_constructible_v<Image> && std::is_copy_assignable_v<Image>);
static_assert(std::is_nothrow_move_constructible_v<Image> && std::is_nothrow_move_assignable_v<Image>);

namespace
{
    // The colour getPixel gives for a pixel whose bytes are `bytes`.
    Color Expected(int channels, const unsigned char* bytes)
    {
        switch (channels)
        {
        case 1: return Color(bytes[0], bytes[0], bytes[0], 255);
        case 2: return Color(bytes[0], bytes[1], 0, 255);
        case 3: return Color(bytes[0], bytes[1], bytes[2], 255);
        case 4: return Color(bytes[0], bytes[1], bytes[2], bytes[3]);
        default: return Color();
        }
    }

    // width * height * channels distinct bytes, rows from the top.
    std::vector<unsigned char> Pattern(unsigned int width, unsigned int height, int channels, unsigned char seed)
    {
        std::vector<unsigned char> bytes(width * height * channels);
        // The cast wraps at 256. As 7 and 256 share no factor, values repeat only after 256 bytes,
        // so larger pictures would lose the distinctness that exposes swapped pixels.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(seed + 7 * i);
        return bytes;
    }

    // Every pixel of `image` against `rows` (top first); `bottomUp` expects them mirrored vertically.
    void ExpectPixels(const Image& image, const std::vector<unsigned char>& rows, int channels, bool bottomUp)
    {
        // The bounds come from the image itself, so an empty image passes without a single
        // comparison. A test that must rule this out checks the dimensions separately.
        const unsigned int width = image.getWidth();
        const unsigned int height = image.getHeight();
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x)
            {
                // With a height of 2, a mirrored y of 0 compares against source row 1, and y of 1
                // against row 0.
                const unsigned int sourceRow = bottomUp ? height - 1 - y : y;
                // Rows are packed without padding: for width 3 and 2 channels, x = 1 in row 1
                // starts at byte (1 * 3 + 1) * 2 = 8.
                const unsigned char* bytes = &rows[(sourceRow * width + x) * channels];
                EXPECT_EQ(image.getPixel(Vector2u(x, y)), Expected(channels, bytes)) << "at (" << x << ", " << y << ")";
            }
    }
}

TEST(Image, DefaultImageIsEmpty)
{
    const Image image;
    EXPECT_EQ(image.getWidth(), 0u);
    EXPECT_EQ(image.getHeight(), 0u);
    EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Color());
}

TEST(Image, ByteConstructorReadsRowsFromTheTop)
{
    // Row A on top, row B below it.
    std::vector<unsigned char> bytes = {
        1, 2, 3, 4,  5,  6,  // A
        7, 8, 9, 10, 11, 12, // B
    };
    const Image image(bytes, 2, 2, 3);
    EXPECT_EQ(image.getWidth(), 2u);
    EXPECT_EQ(image.getHeight(), 2u);
    EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Color(1, 2, 3, 255));
    EXPECT_EQ(image.getPixel(Vector2u(1, 0)), Color(4, 5, 6, 255));
    EXPECT_EQ(image.getPixel(Vector2u(0, 1)), Color(7, 8, 9, 255));
    EXPECT_EQ(image.getPixel(Vector2u(1, 1)), Color(10, 11, 12, 255));

    // The image made its own copy.
    bytes.assign(bytes.size(), 0);
    EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Color(1, 2, 3, 255));
}

TEST(Image, GetPixelFillsMissingChannels)
{
    // Five bytes fill even the 1 x 1 image with five channels, so no count in the loop runs short
    // of data; smaller counts use only the leading bytes.
    std::vector<unsigned char> bytes = {7, 8, 9, 10, 11};
    // The fifth round goes beyond the channel counts Expected handles and checks that such an
    // image reads as a default Color.
    for (int channels = 1; channels <= 5; ++channels)
    {
        SCOPED_TRACE(channels);
        const Image image(bytes, 1, 1, channels);
        EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Expected(channels, bytes.data()));
    }
}

TEST(Image, SetPixelWithColorWritesOnlyTheImagesChannels)
{
    for (int channels = 1; channels <= 4; ++channels)
    {
        SCOPED_TRACE(channels);
        // The fill 0xEE differs from all the components written below, so a stray write into a
        // neighbour changes what it reads.
        std::vector<unsigned char> bytes(3 * 2 * channels, 0xEE);
        Image image(bytes, 3, 2, channels);
        image.setPixel(Vector2u(1, 0), Color(1, 2, 3, 4));

        // Expected reads only as many of these as there are channels: two channels give (1, 2, 0,
        // 255), and only four channels show the written alpha 4.
        const unsigned char written[4] = {1, 2, 3, 4};
        EXPECT_EQ(image.getPixel(Vector2u(1, 0)), Expected(channels, written));
        // Neighbours on both sides and in the other row keep their bytes.
        const Color untouched = Expected(channels, bytes.data());
        EXPECT_EQ(image.getPixel(Vector2u(0, 0)), untouched);
        EXPECT_EQ(image.getPixel(Vector2u(2, 0)), untouched);
        EXPECT_EQ(image.getPixel(Vector2u(1, 1)), untouched);
    }
}

TEST(Image, SetPixelWithValueWritesEveryChannelIncludingAlpha)
{
    for (int channels = 1; channels <= 4; ++channels)
    {
        SCOPED_TRACE(channels);
        std::vector<unsigned char> bytes(2 * 2 * channels, 0xEE);
        Image image(bytes, 2, 2, channels);
        // The single value goes into each channel of the pixel, so on a four-channel image alpha
        // becomes 9 as well instead of staying at 0xEE.
        image.setPixel(Vector2u(0, 1), 9);

        const unsigned char nines[4] = {9, 9, 9, 9};
        EXPECT_EQ(image.getPixel(Vector2u(0, 1)), Expected(channels, nines));
        EXPECT_EQ(image.getPixel(Vector2u(1, 1)), Expected(channels, bytes.data()));
        EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Expected(channels, bytes.data()));
    }

    // Transparent black on a four-channel image.
    std::vector<unsigned char> white(4, 255);
    // Starting from opaque white, all four bytes have to change for the result to match.
    Image image(white, 1, 1, 4);
    image.setPixel(Vector2u(0, 0), 0);
    EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Color(0, 0, 0, 0));
}

TEST(Image, PositionsOutsideTheImageAreIgnored)
{
    std::vector<unsigned char> bytes = Pattern(2, 2, 4, 1);
    Image image(bytes, 2, 2, 4);
    // In a row-by-row buffer (2, 0) would have index 2, which belongs to a pixel of the next row.
    // Checking only the index would miss it; x has to be compared with the width.
    EXPECT_EQ(image.getPixel(Vector2u(2, 0)), Color());
    EXPECT_EQ(image.getPixel(Vector2u(0, 2)), Color());
    image.setPixel(Vector2u(2, 1), Color(1, 2, 3, 4));
    image.setPixel(Vector2u(0, 1000), 5);
    // Comparing all the pixels shows that neither write was redirected to a position inside the
    // image.
    ExpectPixels(image, bytes, 4, false);
}

TEST(Image, ShortByteVectorLeavesTheRestBlack)
{
    // Five bytes for a 2 x 2 three-channel picture: the first row and a part of the second.
    std::vector<unsigned char> bytes = {1, 2, 3, 4, 5};
    const Image image(bytes, 2, 2, 3);
    EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Color(1, 2, 3, 255));
    // This pixel starts at byte 3, so 4 and 5 are present and the missing blue reads 0. Alpha is
    // 255 because three channels store none.
    EXPECT_EQ(image.getPixel(Vector2u(1, 0)), Color(4, 5, 0, 255));
    EXPECT_EQ(image.getPixel(Vector2u(0, 1)), Color(0, 0, 0, 255));
    EXPECT_EQ(image.getPixel(Vector2u(1, 1)), Color(0, 0, 0, 255));
}

TEST(Image, ByteVectorEndingInsideALaterRowLeavesItsRestBlack)
{
    // Nine bytes for a 2 x 3 three-channel picture: the first row, then half of the second.
    // The bytes past the end stay in the vector's storage, so a copy reading on shows them.
    std::vector<unsigned char> bytes(18, 0xEE);
    for (unsigned char i = 0; i < 9; ++i)
        bytes[i] = static_cast<unsigned char>(i + 1);
    // Shrinking a vector does not reallocate it, which keeps the old bytes directly behind the
    // nine valid ones.
    bytes.resize(9);
    const Image image(bytes, 2, 3, 3);
    EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Color(1, 2, 3, 255));
    EXPECT_EQ(image.getPixel(Vector2u(1, 0)), Color(4, 5, 6, 255));
    EXPECT_EQ(image.getPixel(Vector2u(0, 1)), Color(7, 8, 9, 255));
    // The pixel starts at byte 9, the first one past the vector's end. Copying whole rows without
    // looking at the size would show 0xEE here.
    EXPECT_EQ(image.getPixel(Vector2u(1, 1)), Color(0, 0, 0, 255));
    EXPECT_EQ(image.getPixel(Vector2u(0, 2)), Color(0, 0, 0, 255));
    EXPECT_EQ(image.getPixel(Vector2u(1, 2)), Color(0, 0, 0, 255));
}

TEST(Image, UnloadDataEmptiesTheImage)
{
    std::vector<unsigned char> bytes = Pattern(3, 2, 2, 0);
    Image image(bytes, 3, 2, 2);
    image.unloadData();
    EXPECT_EQ(image.getWidth(), 0u);
    EXPECT_EQ(image.getHeight(), 0u);
    EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Color());
    // With no width or height every position is outside, so this write must be ignored and not
    // reach for a buffer.
    image.setPixel(Vector2u(0, 0), Color(1));
    // A second unload is harmless.
    image.unloadData();
    EXPECT_EQ(image.getWidth(), 0u);
}

TEST(Image, CopiesHoldPixelsOfTheirOwn)
{
    const std::vector<unsigned char> bytes = Pattern(3, 2, 3, 1);
    Image original(bytes, 3, 2, 3);
    Image constructed(original);
    Image assigned(Pattern(1, 1, 4, 9), 1, 1, 4);
    assigned = original;
    for (Image* copy : {&constructed, &assigned})
    {
        ASSERT_TRUE(copy->isValid());
        EXPECT_EQ(copy->getWidth(), 3u);
        EXPECT_EQ(copy->getHeight(), 2u);
        ExpectPixels(*copy, bytes, 3, false);
        copy->setPixel(Vector2u(0, 0), 0);
    }
    // Writing to the copies left the original alone.
    ExpectPixels(original, bytes, 3, false);

    Image& alias = original;
    original = alias;
    ExpectPixels(original, bytes, 3, false);

    // An empty image copies as empty, whichever way it became empty.
    Image unloaded(bytes, 3, 2, 3);
    unloaded.unloadData();
    for (const Image& empty : {Image(), unloaded})
    {
        const Image copy(empty);
        EXPECT_FALSE(copy.isValid());
        EXPECT_EQ(copy.getWidth(), 0u);
        EXPECT_EQ(copy.getPixel(Vector2u(0, 0)), Color());
    }
}

namespace
{
    // `return image;`: the caller gets the pixels without a copy.
    Image Checkerboard()
    {
        Image image(std::vector<unsigned char>{0, 255, 255, 0}, 2, 2, 1);
        return image;
    }
}

TEST(Image, MovesHandTheBufferOverAndLeaveTheSourceEmpty)
{
    const std::vector<unsigned char> bytes = Pattern(2, 3, 4, 5);
    Image source(bytes, 2, 3, 4);
    Image constructed(std::move(source));
    ExpectPixels(constructed, bytes, 4, false);
    EXPECT_FALSE(source.isValid());
    EXPECT_EQ(source.getWidth(), 0u);
    EXPECT_EQ(source.getHeight(), 0u);
    EXPECT_EQ(source.getPixel(Vector2u(0, 0)), Color());

    // The target's own pixels are freed (a leak would show under the sanitizers).
    Image assigned(Pattern(4, 4, 3, 0), 4, 4, 3);
    assigned = std::move(constructed);
    ExpectPixels(assigned, bytes, 4, false);
    EXPECT_FALSE(constructed.isValid());

    Image& alias = assigned;
    assigned = std::move(alias);
    ExpectPixels(assigned, bytes, 4, false);

    // A moved-from image takes new contents like any empty one.
    source = Checkerboard();
    EXPECT_EQ(source.getPixel(Vector2u(1, 0)), Color(255, 255, 255, 255));
    EXPECT_EQ(source.getPixel(Vector2u(1, 1)), Color(0, 0, 0, 255));
}

TEST(Image, LoadsPngFilesOfEveryChannelCount)
{
    // Files are created at directory + name, while Image gets the name alone and resolves it
    // against this same directory.
    const std::string directory = JX::FileSystem::GetWorkingDirectory();
    for (int channels = 1; channels <= 4; ++channels)
    {
        SCOPED_TRACE(channels);
        const std::string name = "Image.channels" + std::to_string(channels) + ".png";
        JXTest::ScopedFile file(directory + name);
        // Seeding with the channel count gives each file different bytes, so data kept from an
        // earlier round would not match.
        const std::vector<unsigned char> rows = Pattern(3, 2, channels, static_cast<unsigned char>(channels));
        ASSERT_TRUE(JXTest::WritePng(file.path(), 3, 2, channels, rows));

        // Flipped on load, as textures load them: y counts from the top as in the file.
        const Image flipped(name, true);
        // The sizes are asserted first because ExpectPixels would accept an image that failed to
        // load and is empty.
        ASSERT_EQ(flipped.getWidth(), 3u);
        ASSERT_EQ(flipped.getHeight(), 2u);
        ExpectPixels(flipped, rows, channels, false);
        // Built from the same bytes, it reads alike.
        std::vector<unsigned char> copy = rows;
        ExpectPixels(Image(copy, 3, 2, channels), rows, channels, false);

        // Not flipped: the buffer is top row first, so y counts from the bottom.
        Image unflipped;
        unflipped.loadFromFile(name, false);
        ASSERT_EQ(unflipped.getWidth(), 3u);
        ASSERT_EQ(unflipped.getHeight(), 2u);
        // Here getPixel(x, 0) gives the file's row 1 and getPixel(x, 1) its row 0.
        ExpectPixels(unflipped, rows, channels, true);
    }
}

TEST(Image, LoadingAnotherFileReplacesEverything)
{
    const std::string directory = JX::FileSystem::GetWorkingDirectory();
    JXTest::ScopedFile rgba(directory + "Image.first.png");
    JXTest::ScopedFile grey(directory + "Image.second.png");
    // The two pictures differ in width, height and channel count (16 bytes against 6), so any
    // property surviving the second load shows up.
    const std::vector<unsigned char> first = Pattern(4, 1, 4, 100);
    const std::vector<unsigned char> second = Pattern(2, 3, 1, 50);
    ASSERT_TRUE(JXTest::WritePng(rgba.path(), 4, 1, 4, first));
    ASSERT_TRUE(JXTest::WritePng(grey.path(), 2, 3, 1, second));

    Image image("Image.first.png", true);
    ExpectPixels(image, first, 4, false);
    image.loadFromFile("Image.second.png", true);
    EXPECT_EQ(image.getWidth(), 2u);
    EXPECT_EQ(image.getHeight(), 3u);
    ExpectPixels(image, second, 1, false);
}

TEST(Image, FailedLoadLeavesAnEmptyImage)
{
    const std::string directory = JX::FileSystem::GetWorkingDirectory();
    JXTest::ScopedFile file(directory + "Image.good.png");
    ASSERT_TRUE(JXTest::WritePng(file.path(), 2, 2, 3, Pattern(2, 2, 3, 0)));

    // A good picture is loaded first so that the failing load has something to clear.
    Image image("Image.good.png", true);
    ASSERT_EQ(image.getWidth(), 2u);
    const std::string output = JXTest::CaptureStdout([&] { image.loadFromFile("Image.missing.png", true); });
    // The message names the full path, although only the bare name was passed in.
    EXPECT_EQ(output, JXTest::LogLine("ERROR", "FileSystem",
                                      "Image from " + directory + "Image.missing.png could not be loaded"));
    EXPECT_EQ(image.getWidth(), 0u);
    EXPECT_EQ(image.getHeight(), 0u);
    EXPECT_EQ(image.getPixel(Vector2u(0, 0)), Color());

    // The path constructor fails the same way.
    std::string constructorOutput;
    constructorOutput = JXTest::CaptureStdout([] {
        const Image missing("Image.missing.png", false);
        (void)missing;
    });
    // The flip flag differs between the two attempts, yet the output must be identical.
    EXPECT_EQ(constructorOutput, output);
}

TEST(Image, IsValidOnlyWhileItHoldsAPicture)
{
    const std::string directory = JX::FileSystem::GetWorkingDirectory();
    JXTest::ScopedFile png(directory + "Image.valid.png");
    ASSERT_TRUE(JXTest::WritePng(png.path(), 2, 2, 2, Pattern(2, 2, 2, 0)));
    JXTest::ScopedFile text(directory + "Image.text.png");
    JXTest::WriteWholeFile(text.path(), "this is not a picture");
    // The first 40 bytes of a good PNG: the header passes, the image data is cut off.
    JXTest::ScopedFile cut(directory + "Image.cut.png");
    JXTest::WriteWholeFile(cut.path(), JXTest::ReadWholeFile(png.path()).substr(0, 40));

    std::vector<unsigned char> bytes(2 * 2 * 5, 9);
    struct Case
    {
        const char* what;
        std::function<Image*()> make;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"default", [] { return new Image(); }, false},
        {"bytes", [&] { return new Image(bytes, 2, 2, 3); }, true},
        {"bytes, one pixel", [&] { return new Image(bytes, 1, 1, 4); }, true},
        {"bytes, one row", [&] { return new Image(bytes, 4, 1, 3); }, true},
        {"bytes, one column", [&] { return new Image(bytes, 1, 4, 3); }, true},
        {"bytes, grey", [&] { return new Image(bytes, 2, 2, 1); }, true},
        {"bytes, grey + alpha", [&] { return new Image(bytes, 2, 2, 2); }, true},
        {"bytes, no size", [&] { return new Image(bytes, 0, 2, 3); }, false},
        {"bytes, five channels", [&] { return new Image(bytes, 2, 2, 5); }, false},
        {"bytes, no channels", [&] { return new Image(bytes, 2, 2, 0); }, false},
        {"file", [] { return new Image("Image.valid.png", true); }, true},
        {"missing file", [] { return new Image("Image.missing.png", true); }, false},
        {"refused image", [] { return new Image("Image.text.png", true); }, false},
        {"damaged image", [] { return new Image("Image.cut.png", true); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Image* image = nullptr;
        JXTest::CaptureStdout([&] { image = c.make(); });
        EXPECT_EQ(image->isValid(), c.valid);
        delete image;
    }

    // A good image stops being valid when emptied or when a later load fails, and a good load
    // makes it valid again.
    Image image("Image.valid.png", false);
    ASSERT_TRUE(image.isValid());
    image.unloadData();
    EXPECT_FALSE(image.isValid());
    image.loadFromFile("Image.valid.png", false);
    EXPECT_TRUE(image.isValid());
    JXTest::CaptureStdout([&] { image.loadFromFile("Image.missing.png", false); });
    EXPECT_FALSE(image.isValid());
}
