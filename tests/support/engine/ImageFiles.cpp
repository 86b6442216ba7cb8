// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "ImageFiles.h"

// The encoder is compiled here, for tests only; the engine decodes and never writes images.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <utility>

namespace JXTest
{
    bool WritePng(const std::string& path, int width, int height, int channels,
                  const std::vector<unsigned char>& pixels)
    {
        if (channels < 1 || channels > 4 || width < 1 || height < 1 ||
            pixels.size() < static_cast<std::size_t>(width) * height * channels)
            return false;
        return stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) != 0;
    }

    ScopedFile::ScopedFile(std::string path) : m_Path(std::move(path)) {}

    ScopedFile::~ScopedFile()
    {
        std::remove(m_Path.c_str());
    }
}
