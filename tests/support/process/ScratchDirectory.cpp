// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "ScratchDirectory.h"

#include "ChildProcess.h"

#include <filesystem>
#include <system_error>

#include <stdlib.h>

namespace JXTest
{
    // Creates a uniquely named temporary directory and deletes it recursively on destruction;
    // mkdtemp fills in the pattern in place, and if it fails m_Path stays empty.
    ScratchDirectory::ScratchDirectory(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }

    ScratchDirectory::~ScratchDirectory()
    {
        // The overload taking an error code reports failure without throwing, as a destructor
        // must.
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }

    std::string ScratchDirectory::write(const std::string& name, const std::string& contents) const
    {
        const std::string file = path(name);
        WriteWholeFile(file, contents);
        return file;
    }
}
