// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Color.h"
#include "Core/Vector.h"

#include <string>
#include <vector>

namespace JX
{
    /// A CPU-side picture of 8-bit pixels with 1 to 4 channels (grey, grey + alpha, RGB, RGBA).
    /// The buffer holds the bottom row first (the order GL expects for texture row 0); pixel
    /// access counts y from the top. Needs no GL context.
    ///
    /// Every channel count loads and reads back, but a texture takes 1, 3 or 4 channels only: a
    /// grey + alpha image is refused by JX::Texture, and a grey one shows as red.
    /// Each image owns its buffer alone: a copy gets pixels of its own, and an image moved from is
    /// left empty (as after unloadData()).
    class Image
    {
    public:
        /// Empty image: an empty buffer, size and channels 0; not valid.
        Image();
        /// Copies width * height * channels bytes of `pixels`, read as rows from the top; a vector
        /// shorter than that leaves the rest black. `pixels` stays the caller's.
        Image(const std::vector<unsigned char>& pixels, unsigned int width, unsigned int height, int channels);
        /// Loads a file, a relative path from the executable's directory, an absolute one as it
        /// stands; empty and not valid on failure.
        /// Only PNG loads, within FileSystem's limits: at most 16384 pixels a side and 8192 x 8192
        /// in all, from a regular file of at most 256 MiB (see FileSystem::ReadImage).
        Image(std::string path, bool flipVertically);
        /// Frees the buffer.
        ~Image();

        /// Copies the pixels into a buffer of its own; empty and not valid if it cannot be allocated.
        /// @{
        Image(const Image& other);
        Image& operator=(const Image& other);
        /// @}
        /// Takes the buffer over and leaves `other` empty; no allocation.
        /// @{
        Image(Image&& other) noexcept;
        Image& operator=(Image&& other) noexcept;
        /// @}

        /// Replaces the contents with the decoded file (PNG only, within the limits above); a
        /// failed or refused load leaves the image empty and not valid, after FileSystem's log line.
        void loadFromFile(std::string path, bool flipVertically);
        /// Frees the buffer; size and channels become 0.
        void unloadData();

        /// Whether the image holds a picture: a buffer, a width and height above 0 and 1 to 4
        /// channels. False after a failed or refused load, for Image(), after unloadData(), and
        /// for bytes given with no size or another channel count.
        bool isValid() const;

        /// Pixels per row; 0 for an empty image.
        unsigned int getWidth() const;
        /// Number of rows; 0 for an empty image.
        unsigned int getHeight() const;

        /// The pixel at `position`, y counted from the top row; channels the image lacks read as
        /// in a grey (1), red-green (2) or opaque (3) picture. Outside the image: Color() (all 0).
        Color getPixel(Vector2u position) const;
        /// Sets every channel byte of the pixel, alpha included. Ignored outside the image.
        void setPixel(Vector2u position, unsigned char value);
        /// Sets the channels the image has from r, g, b, a in that order. Ignored outside the image.
        void setPixel(Vector2u position, Color color);

    private:
        // First byte of the pixel at `position` (y from the top); null outside the image.
        unsigned char* pixelAt(Vector2u position) const;

        // The texture upload reads the buffer and channel count directly.
        friend class Texture;

        unsigned char* m_Data = nullptr; //!< Pixel buffer (malloc block), bottom row first
        unsigned int m_Width = 0;        //!< Pixels per row
        unsigned int m_Height = 0;       //!< Number of rows
        int m_Channels = 0;              //!< Bytes per pixel
    };
}
