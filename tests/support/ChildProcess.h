// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace JXTest
{
    // A program started the way a user starts it: its own process, standard output and
    // standard error into files that the test reads while it runs or after it ended.
    class ChildProcess
    {
    public:
        // Starts `program` with `arguments` (not including argv[0]). Each "NAME=value" in
        // `environment` is set, and each bare "NAME" is removed, on top of this process's environment.
        ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {});
        // Kills the process if it still runs.
        ~ChildProcess();

        ChildProcess(const ChildProcess&) = delete;
        ChildProcess& operator=(const ChildProcess&) = delete;

        pid_t pid() const { return m_Pid; }

        // Everything the process wrote to standard output / standard error so far.
        std::string output() const;
        std::string errors() const;
        // Bytes written to standard output so far, without reading them.
        std::size_t outputSize() const;

        // Waits up to `seconds` for the process to end. Returns true when it ended; its exit
        // status (or 128 + signal) is then in exitStatus().
        bool wait(double seconds);
        bool running();
        int exitStatus() const { return m_ExitStatus; }
        void kill();

        // Waits up to `seconds` until standard output contains `text`.
        bool waitForOutput(const std::string& text, double seconds);

        // Peak resident memory of the ended process, in kilobytes (from its rusage).
        long peakResidentKilobytes() const { return m_PeakResidentKb; }

    private:
        pid_t m_Pid = -1;          //!< Child process id, -1 once reaped
        int m_ExitStatus = -1;     //!< Exit status, or 128 + signal
        long m_PeakResidentKb = 0; //!< ru_maxrss of the child after it ended
        std::string m_OutputPath;  //!< File receiving standard output
        std::string m_ErrorPath;   //!< File receiving standard error
    };

    // Reads a whole file; empty when it cannot be read.
    std::string ReadWholeFile(const std::string& path);
    // Writes `contents` to `path` byte for byte, replacing what was there.
    void WriteWholeFile(const std::string& path, const std::string& contents);
}
