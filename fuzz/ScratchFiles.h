// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// What the file-reading fuzz targets share: a real file to hand the code under test, and its
// standard output captured in another, so that the lines it prints can be checked per input.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace ScratchFiles
{
    // Ends the run; libFuzzer keeps the input that led here as a finding.
    [[noreturn]] inline void Fail(const char* target, const char* what)
    {
        std::fprintf(stderr, "%s: %s\n", target, what);
        std::abort();
    }

    // A new file, open for reading and writing, in memory where there is one: every input
    // rewrites it, and on a disk that is block I/O which would take most of the run's time.
    inline int Make(const char* name, std::string& path)
    {
        const std::string directory = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = directory + "/" + name + "-XXXXXX";
        const int fd = mkstemp(&pattern[0]);
        path = pattern;
        return fd;
    }

    // Standard output sent to an anonymous scratch file from start() on.
    class OutputCapture
    {
    public:
        explicit OutputCapture(const char* target) : m_Target(target) {}

        void start()
        {
            std::string path;
            m_Fd = Make("fuzz-out", path);
            if (m_Fd < 0)
                Fail(m_Target, "cannot create the output capture");
            unlink(path.c_str());
            std::fflush(stdout);
            if (dup2(m_Fd, STDOUT_FILENO) < 0)
                Fail(m_Target, "cannot capture standard output");
        }

        // Forgets what was printed so far.
        void clear()
        {
            std::fflush(stdout);
            if (ftruncate(m_Fd, 0) != 0 || lseek(m_Fd, 0, SEEK_SET) != 0)
                Fail(m_Target, "cannot reset the output capture");
        }

        // The first bytes printed since the last clear(): enough for the lines checked.
        std::string read() const
        {
            std::fflush(stdout);
            char buffer[512];
            const ssize_t count = pread(m_Fd, buffer, sizeof buffer, 0);
            return count > 0 ? std::string(buffer, static_cast<size_t>(count)) : std::string();
        }

    private:
        const char* m_Target; //!< Named in a failure
        int m_Fd = -1;        //!< The capture file, standard output's target
    };
}
