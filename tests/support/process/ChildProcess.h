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
    //
    // The process never outlives the test program, however that ends (a failed assertion, an
    // abort, a crash, SIGKILL): the kernel kills it when the thread that started it ends, so
    // start it from the test's own thread. Its output files have no name: they vanish with the
    // last of the two processes. Each may grow to OutputLimit bytes; a write past that ends the
    // process with SIGXFSZ, so a runaway fails its test instead of filling the disk.
    class ChildProcess
    {
    public:
        // Bytes each output file may reach: far above what any test's program prints.
        static constexpr std::size_t OutputLimit = std::size_t{256} << 20;

        // Starts `program` with `arguments` (not including argv[0]). Each "NAME=value" in
        // `environment` is set, and each bare "NAME" is removed, on top of this process's environment.
        // Throws std::runtime_error when the program cannot be started.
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

        // Waits up to `seconds` until standard output contains `text`; false at once when the
        // process ends without having written it.
        bool waitForOutput(const std::string& text, double seconds);

        // What a failing test says about the process: that it still runs, or its exit status
        // or the signal that ended it; then the last `lines` lines of its standard output and
        // of its standard error.
        std::string describe(std::size_t lines = 20);

        // Peak resident memory of the ended process, in kilobytes (from its rusage).
        long peakResidentKilobytes() const { return m_PeakResidentKb; }

    private:
        pid_t m_Pid = -1;          //!< Child process id, -1 once reaped
        int m_ExitStatus = -1;     //!< Exit status, or 128 + signal
        int m_Signal = 0;          //!< The signal that ended it, 0 if it exited
        long m_PeakResidentKb = 0; //!< ru_maxrss of the child after it ended
        std::string m_Name;        //!< The program's file name, for describe()
        int m_OutputFd = -1;       //!< Unnamed file receiving standard output
        int m_ErrorFd = -1;        //!< Unnamed file receiving standard error
    };

    // Reads a whole file; empty when it cannot be read.
    std::string ReadWholeFile(const std::string& path);
    // Writes `contents` to `path` byte for byte, replacing what was there.
    void WriteWholeFile(const std::string& path, const std::string& contents);
}
