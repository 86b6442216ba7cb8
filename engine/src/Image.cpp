// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Image.h"

#include "Core/FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace JX
{
    namespace
    {
        // Bytes of a width x height image with `channels` bytes per pixel (none below one
        // channel); false when the count does not fit in size_t.
        bool BufferSize(unsigned int width, unsigned int height, int channels, std::size_t& size)
        {
            // The cast comes before the product, which is then computed in size_t: 65536 x 65536
            // would wrap to 0 in 32-bit unsigned arithmetic.
            const std::size_t pixels = static_cast<std::size_t>(width) * height;
            const std::size_t perPixel = channels > 0 ? static_cast<std::size_t>(channels) : 0;
            // Dividing the limit keeps the test itself from overflowing, and the zero check keeps
            // the division defined.
            if (perPixel != 0 && pixels > std::numeric_limits<std::size_t>::max() / perPixel)
                return false;
            size = pixels * perPixel;
            return true;
        }

        // A block that free() releases; never null for size 0 (malloc(0) may be).
        unsigned char* Allocate(std::size_t size)
        {
            return static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
        }
    }

    // Owns a one-byte block instead of null; the destructor frees it like any other.
    Image::Image() : m_Data(Allocate(0)) {}

    Image::Image(const std::vector<unsigned char>& pixels, unsigned int width, unsigned int height, int channels)
    {
        std::size_t size = 0;
        // Returning here or after a failed allocation leaves the size members at their defaults,
        // so they never describe a block that was not made.
        if (!BufferSize(width, height, channels, size))
            return;
        m_Data = Allocate(size);
        if (!m_Data)
            return;

        // The vector holds rows from the top; the buffer keeps the bottom row first. A vector
        // shorter than the picture leaves the rest black rather than reading past its end.
        const std::size_t rowBytes = height > 0 ? size / height : 0;
        std::memset(m_Data, 0, size);
        for (unsigned int row = 0; row < height; ++row)
        {
            const std::size_t source = row * rowBytes;
            if (source >= pixels.size())
                break;
            // The last row supplied may be partial: with 6 bytes per row and 10 bytes given, row 1
            // copies 4 and row 2 ends the loop.
            const std::size_t count = std::min(rowBytes, pixels.size() - source);
            // For 3 rows of 6 bytes, row 0 goes to offset 12 and row 2 to offset 0.
            std::memcpy(m_Data + (height - 1 - row) * rowBytes, pixels.data() + source, count);
        }

        m_Width = width;
        m_Height = height;
        // Stored as given, even when outside 1 to 4; isValid is what rejects such an image.
        m_Channels = channels;
    }

    // A failed load does not throw; callers find out through isValid.
    Image::Image(std::string path, bool flipVertically)
    {
        loadFromFile(std::move(path), flipVertically);
    }

    // Copies the pixels into a block of its own, since each image frees its block. If the
    // allocation fails, the new image has no pixels.
    Image::Image(const Image& other)
    {
        std::size_t size = 0;
        if (other.m_Data == nullptr || !BufferSize(other.m_Width, other.m_Height, other.m_Channels, size))
            return;
        m_Data = Allocate(size);
        if (!m_Data)
            return;
        std::memcpy(m_Data, other.m_Data, size);
        m_Width = other.m_Width;
        m_Height = other.m_Height;
        m_Channels = other.m_Channels;
    }

    Image& Image::operator=(const Image& other)
    {
        // The temporary takes the copy and the move assignment then frees the old block. When the
        // copy fails, this image ends up without pixels too.
        if (this != &other)
            *this = Image(other);
        return *this;
    }

    // The source keeps a null pointer and zero sizes, so its destructor frees nothing and its
    // pixel access finds nothing.
    Image::Image(Image&& other) noexcept
        : m_Data(std::exchange(other.m_Data, nullptr)), m_Width(std::exchange(other.m_Width, 0u)),
          m_Height(std::exchange(other.m_Height, 0u)), m_Channels(std::exchange(other.m_Channels, 0))
    {
    }

    Image& Image::operator=(Image&& other) noexcept
    {
        // Without this test a self-move would free the block and then keep pointing at it.
        if (this != &other)
        {
            std::free(m_Data);
            m_Data = std::exchange(other.m_Data, nullptr);
            m_Width = std::exchange(other.m_Width, 0u);
            m_Height = std::exchange(other.m_Height, 0u);
            m_Channels = std::exchange(other.m_Channels, 0);
        }
        return *this;
    }

    Image::~Image()
    {
        std::free(m_Data);
    }

    void Image::loadFromFile(std::string path, bool flipVertically)
    {
        // Must come first: ReadImage sets the pointer to null without freeing what it held. The
        // old picture is therefore gone even when the load fails.
        unloadData();

        int width = 0;
        int height = 0;
        // The final false lets a relative path start at the executable's directory; an absolute
        // one is used unchanged.
        if (FileSystem::ReadImage(std::move(path), m_Data, width, height, m_Channels, flipVertically, false))
        {
            m_Width = static_cast<unsigned int>(width);
            m_Height = static_cast<unsigned int>(height);
        }
        else
        {
            // The decoder leaves the out-parameters undefined on failure.
            m_Data = nullptr;
            m_Channels = 0;
        }
    }

    void Image::unloadData()
    {
        std::free(m_Data);
        m_Data = nullptr;
        m_Width = 0;
        m_Height = 0;
        m_Channels = 0;
    }

    bool Image::isValid() const
    {
        // The pointer alone is not enough, because a default or zero-sized image also owns a
        // block.
        return m_Data != nullptr && m_Width > 0 && m_Height > 0 && m_Channels >= 1 && m_Channels <= 4;
    }

    unsigned int Image::getWidth() const
    {
        return m_Width;
    }

    unsigned int Image::getHeight() const
    {
        return m_Height;
    }

    Color Image::getPixel(Vector2u position) const
    {
        const unsigned char* pixel = pixelAt(position);
        // A position outside the picture yields the default colour, as does an unsupported channel
        // count below.
        if (!pixel)
            return Color();

        switch (m_Channels)
        {
        // One channel reads as opaque grey; two read as red and green with blue 0.
        case 1: return Color(pixel[0], pixel[0], pixel[0], 255);
        case 2: return Color(pixel[0], pixel[1], 0, 255);
        case 3: return Color(pixel[0], pixel[1], pixel[2], 255);
        case 4: return Color(pixel[0], pixel[1], pixel[2], pixel[3]);
        default: return Color();
        }
    }

    void Image::setPixel(Vector2u position, unsigned char value)
    {
        unsigned char* pixel = pixelAt(position);
        if (!pixel || m_Channels < 1)
            return;
        // Fills every channel alike, alpha included: 0 on a four-channel image makes the pixel
        // fully transparent.
        std::memset(pixel, value, static_cast<std::size_t>(m_Channels));
    }

    void Image::setPixel(Vector2u position, Color color)
    {
        unsigned char* pixel = pixelAt(position);
        if (!pixel || m_Channels < 1 || m_Channels > 4)
            return;
        // In channel order, so copying a prefix suits each format: three channels drop alpha and
        // one keeps only red.
        const unsigned char bytes[4] = {color.r, color.g, color.b, color.a};
        std::memcpy(pixel, bytes, static_cast<std::size_t>(m_Channels));
    }

    // The one bounds check for reading and writing. It is const so that getPixel can use it, yet
    // the pointer it returns is writable.
    unsigned char* Image::pixelAt(Vector2u position) const
    {
        if (!m_Data || position.x >= m_Width || position.y >= m_Height)
            return nullptr;
        // Rows are stored bottom first while y counts from the top.
        const std::size_t row = m_Height - 1 - position.y;
        const std::size_t perPixel = m_Channels > 0 ? static_cast<std::size_t>(m_Channels) : 0;
        // In a 4 x 3 image with 3 channels, position (1, 0) is stored row 2, at byte (2 * 4 + 1) *
        // 3 = 27.
        return m_Data + (row * m_Width + position.x) * perPixel;
    }
}
