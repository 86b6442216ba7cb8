// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Faults for the reads of one file, in a test program linked with -Wl,--wrap=read (and
// --wrap=__read_chk): every read() of the program goes through ScriptedReads.cpp, which lets it
// through untouched unless a script is active for the file the descriptor is open on.
namespace JXTest
{
    // What one read() of the watched file does.
    struct ReadStep
    {
        enum Kind
        {
            Short,     //!< The real read, of at most `bytes` bytes
            Interrupt, //!< -1 with errno EINTR, nothing read
            Fail,      //!< -1 with errno EIO
            End,       //!< 0: the file ends here, whatever its size said
        };

        Kind kind;
        std::size_t bytes = 0;
    };

    // While alive, the reads of the file at `path` (by device and inode, through any descriptor)
    // follow `steps` in order; once they run out, reads are real again. One script at a time.
    class ScriptedReads
    {
    public:
        ScriptedReads(const std::string& path, std::vector<ReadStep> steps);
        ~ScriptedReads();

        ScriptedReads(const ScriptedReads&) = delete;
        ScriptedReads& operator=(const ScriptedReads&) = delete;

        // How many reads of the file were seen, scripted or not: 0 means the program was not
        // linked with the wrap and the script did nothing.
        std::size_t reads() const;
    };

    // Open file descriptors of this process, counted in /proc/self/fd.
    int OpenDescriptorCount();
}
