// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Decodes arbitrary image files through FileSystem::ReadImage, from a real file as a game
// would, and checks what a caller relies on: either pixels of a PNG within the size limits,
// with the file's own size, or no pixels and the one failure line.
//
// Input layout: byte 0 bit 0 asks for the vertical flip; the rest is the file's content.

#include "Core/FileSystem.h"

#include "ScratchFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    // Images small enough to be decoded a second time, the other way up, for comparison.
    constexpr std::size_t FLIP_CHECK_BYTES = 64 * 1024;
    constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::string ImagePath;
    int ImageFd = -1;
    ScratchFiles::OutputCapture Output("jx_fuzz_image");

    [[noreturn]] void Fail(const char* what)
    {
        ScratchFiles::Fail("jx_fuzz_image", what);
    }

    void RemoveImage()
    {
        unlink(ImagePath.c_str());
    }

    uint32_t BigEndian32(const uint8_t* bytes)
    {
        return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    }

    // Where the IHDR chunk's width and height lie: first after the signature, or after the
    // CgBI chunks that the decoder skips; null when there is none.
    const uint8_t* HeaderSize(const uint8_t* file, size_t length)
    {
        size_t position = sizeof PNG_SIGNATURE;
        while (position + 16 <= length)
        {
            const uint8_t* chunk = file + position;
            if (std::memcmp(chunk + 4, "IHDR", 4) == 0)
                return chunk + 8;
            if (std::memcmp(chunk + 4, "CgBI", 4) != 0)
                return nullptr;
            position += 12 + static_cast<size_t>(BigEndian32(chunk));
        }
        return nullptr;
    }

    bool Load(bool flip, unsigned char*& data, int& width, int& height, int& channels, std::string& output)
    {
        Output.clear();
        const bool loaded = JX::FileSystem::ReadImage(ImagePath, data, width, height, channels, flip, true);
        output = Output.read();
        return loaded;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ImageFd = ScratchFiles::Make("jx-fuzz-image", ImagePath);
    if (ImageFd < 0)
        Fail("cannot create the image file");
    std::atexit(RemoveImage);
    // Each load's log line is checked.
    Output.start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    const bool flip = (input[0] & 1) != 0;
    const uint8_t* file = input + 1;
    const size_t length = size - 1;
    if (ftruncate(ImageFd, 0) != 0 || (length > 0 && pwrite(ImageFd, file, length, 0) != static_cast<ssize_t>(length)))
        Fail("cannot write the image file");

    unsigned char* data = nullptr;
    int width = -1;
    int height = -1;
    int channels = -1;
    std::string output;
    const bool loaded = Load(flip, data, width, height, channels, output);

    if (!loaded)
    {
        const std::string line =
            "\x1b[31mERROR::FileSystem-> Image from " + ImagePath + " could not be loaded\x1b[0m\n";
        if (data != nullptr || output != line)
            Fail("a refused image left pixels or did not log its one line");
        return 0;
    }

    if (data == nullptr || !output.empty())
        Fail("a loaded image has no pixels or logged something");
    // Only PNG is decoded, and its size is the one its header declares.
    if (length < sizeof PNG_SIGNATURE || std::memcmp(file, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0)
        Fail("something other than a PNG was decoded");
    const uint8_t* header = HeaderSize(file, length);
    if (!header || BigEndian32(header) != static_cast<uint32_t>(width) ||
        BigEndian32(header + 4) != static_cast<uint32_t>(height))
        Fail("the decoded size differs from the header's");
    if (width < 1 || height < 1 || width > JX::FileSystem::MaxImageSide || height > JX::FileSystem::MaxImageSide ||
        static_cast<long long>(width) * height > JX::FileSystem::MaxImagePixels)
        Fail("an image over the size limits was decoded");
    if (channels < 1 || channels > 4)
        Fail("a channel count outside 1 to 4");

    // Every byte of the buffer is there (AddressSanitizer sees a short one).
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    const size_t bytes = rowBytes * static_cast<size_t>(height);
    volatile unsigned char sink = static_cast<unsigned char>(data[0] ^ data[bytes - 1]);
    (void)sink;

    if (bytes <= FLIP_CHECK_BYTES)
    {
        unsigned char* other = nullptr;
        int otherWidth = -1;
        int otherHeight = -1;
        int otherChannels = -1;
        if (!Load(!flip, other, otherWidth, otherHeight, otherChannels, output) || !output.empty())
            Fail("the same file loaded the other way up was refused");
        if (otherWidth != width || otherHeight != height || otherChannels != channels)
            Fail("the same file loaded the other way up changed size");
        for (int row = 0; row < height; ++row)
            if (std::memcmp(data + static_cast<size_t>(row) * rowBytes,
                            other + static_cast<size_t>(height - 1 - row) * rowBytes, rowBytes) != 0)
                Fail("the flipped load is not the other's rows in reverse order");
        std::free(other);
    }
    std::free(data);
    return 0;
}
