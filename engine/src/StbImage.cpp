// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The one unit that compiles stb_image's decoder; everything else includes the header only.
//
// Image files are untrusted input, so only PNG is decoded: the memory its decoder fills and the
// time it takes follow the data actually present, once DecodePng has checked the header and the
// chunk lengths. The other formats stb_image knows size their work by the declared picture
// whatever the file holds (GIF, BMP, TGA, PSD, PIC, PNM, HDR), or have written out of bounds on
// damaged files in the decoder versions Debian ships (JPEG). Loading goes through memory only.
//
// The decoder's functions are static here: a program linking the engine may compile its own
// stb_image (of another version, with other formats) without a clash, and neither copy's global
// settings, such as the vertical flip, reach the other.
#include "ImageDecoding.h"

#include "Core/FileSystem.h"

#include <cstdint>

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// stb_image's own ceiling, behind the checks DecodePng makes on the header.
#define STBI_MAX_DIMENSIONS JX::FileSystem::MaxImageSide
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace JX
{
    namespace
    {
        // stb_image takes buffer lengths as int; the palette padding adds under a KiB.
        static_assert(FileSystem::MaxImageFileSize + 1024 <= 0x7fffffff, "image files must fit stb_image's int length");

        uint32_t BigEndian32(const unsigned char* bytes)
        {
            return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
        }

        void PutBigEndian32(char* out, uint32_t value)
        {
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<char>(value >> (24 - 8 * i));
        }

        constexpr std::size_t FullPalette = std::size_t{256} * 3;

        // Makes a PNG's chunk layout one the decoder handles within its bounds, or returns false.
        // - Every chunk's data lies inside the file: the decoder sizes its data buffer from the
        //   lengths chunks declare before it reads them, so a small file claiming a huge chunk
        //   would cost gigabytes of allocation.
        // - No empty IDAT comes before the image data: the decoder would copy zero bytes to a
        //   null buffer. No encoder writes one.
        // - At most one PLTE chunk, padded here to 256 black entries: the decoder keeps the
        //   palette in an uninitialised array and would turn pixels whose index lies past the
        //   file's entries into whatever it held before.
        bool PreparePng(std::string& bytes)
        {
            std::size_t position = 8; // the signature
            if (bytes.size() < position)
                return false;
            bool haveData = false;
            bool havePalette = false;
            while (bytes.size() - position >= 8)
            {
                const auto* chunk = reinterpret_cast<const unsigned char*>(bytes.data() + position);
                const std::size_t length = BigEndian32(chunk);
                if (length > bytes.size() - position - 8)
                    return false;
                const std::string type(bytes, position + 4, 4);
                if (type == "IEND")
                    return true;
                if (type == "IDAT")
                {
                    if (length == 0 && !haveData)
                        return false;
                    haveData = true;
                }
                if (type == "PLTE")
                {
                    if (havePalette)
                        return false;
                    havePalette = true;
                    // A length the decoder refuses anyway (none, over 256 entries, not whole
                    // entries) stays as it is.
                    if (length > 0 && length < FullPalette && length % 3 == 0 &&
                        bytes.size() - position - 8 - length >= 4)
                    {
                        // The chunk's CRC stays the file's, now wrong for the longer chunk: the
                        // decoder skips CRCs unread, so recomputing it would serve nothing.
                        bytes.insert(position + 8 + length, FullPalette - length, '\0');
                        PutBigEndian32(&bytes[position], static_cast<uint32_t>(FullPalette));
                        position += 12 + FullPalette;
                        continue;
                    }
                }
                position += 8 + length;
                if (bytes.size() - position < 4)
                    break;
                position += 4; // the CRC
            }
            return true; // cut short: the decoder reports the missing data itself
        }

        // Whether a decoded image of this header may be made at all.
        bool WithinImageLimits(int width, int height)
        {
            return width > 0 && height > 0 && width <= FileSystem::MaxImageSide && height <= FileSystem::MaxImageSide &&
                   static_cast<long long>(width) * height <= FileSystem::MaxImagePixels;
        }
    }

    unsigned char* DecodePng(std::string& bytes, bool flipVertically, int& width, int& height, int& channels)
    {
        // The header is read from the bytes in memory and checked before anything is decoded.
        int headerWidth = 0;
        int headerHeight = 0;
        int headerChannels = 0;
        if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                   &headerWidth, &headerHeight, &headerChannels) ||
            !WithinImageLimits(headerWidth, headerHeight) || !PreparePng(bytes))
            return nullptr;

        // NOTE: the flip setting is global to stb_image, so every load sets it anew.
        stbi_set_flip_vertically_on_load(flipVertically ? 1 : 0);
        return stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                     &width, &height, &channels, 0);
    }
}
