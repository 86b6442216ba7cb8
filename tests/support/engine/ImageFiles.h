// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

namespace JXTest
{
    // Writes a PNG of `channels` (1 to 4) bytes per pixel; `pixels` holds the rows from the top,
    // packed. Returns false if the file could not be written.
    bool WritePng(const std::string& path, int width, int height, int channels,
                  const std::vector<unsigned char>& pixels);

    // Removes the file at `path` when it goes out of scope (also when a test fails early).
    class ScopedFile
    {
    public:
        explicit ScopedFile(std::string path);
        ~ScopedFile();

        ScopedFile(const ScopedFile&) = delete;
        ScopedFile& operator=(const ScopedFile&) = delete;

        const std::string& path() const { return m_Path; }

    private:
        std::string m_Path; //!< File removed by the destructor
    };
}
