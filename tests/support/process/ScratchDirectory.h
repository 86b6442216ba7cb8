// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace JXTest
{
    // A fresh empty directory under the system's temporary directory, removed with everything
    // in it when the object goes. path() is empty when it could not be made.
    class ScratchDirectory
    {
    public:
        explicit ScratchDirectory(const std::string& prefix = "jx-test");
        ~ScratchDirectory();

        ScratchDirectory(const ScratchDirectory&) = delete;
        ScratchDirectory& operator=(const ScratchDirectory&) = delete;

        const std::string& path() const { return m_Path; }
        // The path of `name` inside the directory (nothing is created).
        std::string path(const std::string& name) const { return m_Path + "/" + name; }
        // Writes `contents` byte for byte to `name` inside the directory; returns its path.
        std::string write(const std::string& name, const std::string& contents) const;

    private:
        std::string m_Path; //!< The directory, or empty
    };
}
