// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program as a separate process and lets a test watch it through two temporary files, one
// per output stream. The constructor creates the files, builds the argument and environment arrays
// and spawns the child. Reads go back to the files each time, so they also work after the child
// has ended. A single polling loop reaps the child and records its exit status and peak memory;
// asking whether it runs, killing it and destroying the object all go through that loop.
extern char** environ;

namespace JXTest
{
    namespace
    {
        // Makes a unique, empty file for one output stream and returns its path.
        std::string makeOutputFile(const char* stream)
        {
            std::string pattern = std::string("/tmp/jx-child-") + stream + "-XXXXXX";
            // mkstemp overwrites the six X's in place, so it needs a writable buffer with a
            // terminating null.
            std::vector<char> path(pattern.begin(), pattern.end());
            path.push_back('\0');
            const int fd = mkstemp(path.data());
            if (fd < 0)
                throw std::runtime_error("cannot create a file for the child's output");
            // Only the name is kept; the child opens the file again by path.
            close(fd);
            return path.data();
        }

        // This process's environment with `changes` applied ("NAME=value" sets, "NAME" removes).
        std::vector<std::string> childEnvironment(const std::vector<std::string>& changes)
        {
            std::vector<std::string> result;
            for (char** entry = environ; *entry != nullptr; ++entry)
                result.emplace_back(*entry);
            for (const std::string& change : changes)
            {
                // "A=1" gives the name "A"; for a bare "A" find returns npos and substr keeps the
                // whole string.
                const std::string name = change.substr(0, change.find('='));
                // Comparing with the "=" included keeps a change to "PATH" from removing
                // "PATH_EXTRA=x". Dropping the old entry first leaves one value per changed name.
                for (auto it = result.begin(); it != result.end();)
                    it = it->compare(0, name.size() + 1, name + "=") == 0 ? result.erase(it) : it + 1;
                if (change.find('=') != std::string::npos)
                    result.push_back(change);
            }
            return result;
        }

        // The pointers refer into `strings`, which must stay alive and unchanged while they are
        // used. The final null marks the end of the array for posix_spawn.
        std::vector<char*> pointers(std::vector<std::string>& strings)
        {
            std::vector<char*> result;
            for (std::string& s : strings)
                result.push_back(s.data());
            result.push_back(nullptr);
            return result;
        }
    }

    std::string ReadWholeFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }

    void WriteWholeFile(const std::string& path, const std::string& contents)
    {
        std::ofstream(path, std::ios::binary) << contents;
    }

    ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment)
        : m_OutputPath(makeOutputFile("stdout")), m_ErrorPath(makeOutputFile("stderr"))
    {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envp = childEnvironment(environment);
        std::vector<char*> argvPointers = pointers(argv);
        std::vector<char*> envpPointers = pointers(envp);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Reading standard input gives end of file at once, so the child cannot block on the
        // test's terminal.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_OutputPath.c_str(), O_WRONLY | O_TRUNC, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_ErrorPath.c_str(), O_WRONLY | O_TRUNC, 0);
        const int error =
            posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argvPointers.data(), envpPointers.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number directly and does not report through errno.
        if (error != 0)
        {
            m_Pid = -1;
            throw std::runtime_error("cannot start " + program);
        }
    }

    ChildProcess::~ChildProcess()
    {
        // The child is ended before its output files are removed.
        kill();
        unlink(m_OutputPath.c_str());
        unlink(m_ErrorPath.c_str());
    }

    std::string ChildProcess::output() const
    {
        return ReadWholeFile(m_OutputPath);
    }

    std::string ChildProcess::errors() const
    {
        return ReadWholeFile(m_ErrorPath);
    }

    std::size_t ChildProcess::outputSize() const
    {
        struct stat status = {};
        return stat(m_OutputPath.c_str(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
    }

    bool ChildProcess::wait(double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_Pid > 0)
        {
            int status = 0;
            rusage usage{};
            // WNOHANG makes this a poll: it returns 0 while the child still runs. wait4 also
            // delivers the resource usage of this one child.
            const pid_t result = wait4(m_Pid, &status, WNOHANG, &usage);
            if (result == m_Pid)
            {
                // exit(3) gives 3; death by SIGKILL, signal 9, gives 128 + 9 = 137.
                m_ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                m_PeakResidentKb = usage.ru_maxrss;
                // The system may reuse a reaped id, so forgetting it keeps a later kill() from
                // hitting another process.
                m_Pid = -1;
                return true;
            }
            // Tested after the poll, so even wait(0) looks at the child once.
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The child was reaped earlier; its recorded status stays as it was.
        return true;
    }

    bool ChildProcess::running()
    {
        // A single poll, which also reaps a child that has just ended and so fills in
        // exitStatus().
        return !wait(0);
    }

    void ChildProcess::kill()
    {
        // An id of -1 passed to ::kill would signal every process this user may signal.
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, SIGKILL);
        // Reaps the killed child, so that it does not stay behind as a zombie.
        wait(10);
    }

    bool ChildProcess::waitForOutput(const std::string& text, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Searches the whole output afresh each round, so text that arrives in several writes is
        // still found.
        while (output().find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
}
