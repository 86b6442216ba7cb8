// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program as a child process whose output goes to unlinked temporary files, which the
// parent can read at any time without a pipe that could fill up and block the child. The
// constructor prepares arguments, environment and descriptors, forks, and learns through a
// close-on-exec pipe whether execve failed. Afterwards wait() is the one place that collects the
// child's end and sets m_Pid back to -1; running(), kill(), waitForOutput() and describe() all go
// through it, so each of them may record the exit status.
extern char** environ;

namespace JXTest
{
    namespace
    {
        // A new empty file for one output stream, already unlinked: nothing is left in /tmp
        // whichever process ends first or however. Returns its descriptor (close-on-exec).
        int makeOutputFile(const char* stream)
        {
            // mkostemp replaces the X's in this string, so it must be writable, and unlink below
            // then gets the real name.
            std::string path = std::string("/tmp/jx-child-") + stream + "-XXXXXX";
            const int fd = mkostemp(path.data(), O_CLOEXEC);
            if (fd < 0)
                throw std::runtime_error("cannot create a file for the child's output");
            unlink(path.c_str());
            return fd;
        }

        // This process's environment with `changes` applied ("NAME=value" sets, "NAME" removes).
        std::vector<std::string> childEnvironment(const std::vector<std::string>& changes)
        {
            std::vector<std::string> result;
            for (char** entry = environ; *entry != nullptr; ++entry)
                result.emplace_back(*entry);
            for (const std::string& change : changes)
            {
                const std::string name = change.substr(0, change.find('='));
                // Comparing with the "=" included keeps a longer name apart: a change to HOME
                // compares five characters, "HOME=", and leaves HOMEDIR=... alone. Every match is
                // erased, so duplicates of the name go too.
                for (auto it = result.begin(); it != result.end();)
                    it = it->compare(0, name.size() + 1, name + "=") == 0 ? result.erase(it) : it + 1;
                // A change without "=" only removes the variable; "NAME=" still adds it, with an
                // empty value.
                if (change.find('=') != std::string::npos)
                    result.push_back(change);
            }
            return result;
        }

        // Builds the null-terminated array execve expects. The pointers refer to the strings' own
        // storage, so `strings` must outlive the result and stay unmodified.
        std::vector<char*> pointers(std::vector<std::string>& strings)
        {
            std::vector<char*> result;
            for (std::string& s : strings)
                result.push_back(s.data());
            result.push_back(nullptr);
            return result;
        }

        std::size_t fileSize(int fd)
        {
            struct stat status = {};
            return fstat(fd, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
        }

        // Bytes `from` to the end of the file (as long as it is now), without moving the offset
        // the child writes at.
        std::string readFrom(int fd, std::size_t from)
        {
            // The size is taken once, so bytes the child appends during the loop are left for the
            // next call. An offset at or past the end gives an empty string.
            const std::size_t size = fileSize(fd);
            std::string bytes(size > from ? size - from : 0, '\0');
            std::size_t done = 0;
            while (done < bytes.size())
            {
                const ssize_t count = pread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(from + done));
                // pread may return less than asked, so the loop continues from `done`. Only an
                // interrupted call is retried; end of file or another error keeps what was read so
                // far.
                if (count > 0)
                    done += static_cast<std::size_t>(count);
                else if (count == 0 || errno != EINTR)
                    break;
            }
            bytes.resize(done);
            return bytes;
        }

        // The last `lines` lines of the file, read from its last 64 KiB only.
        std::string lastLines(int fd, std::size_t lines)
        {
            const std::size_t size = fileSize(fd);
            const std::size_t window = std::min<std::size_t>(size, 64 * 1024);
            const std::string text = readFrom(fd, size - window);
            // A final newline ends the last line instead of starting an empty one, so it is left
            // out of the count and of the result.
            const std::size_t end = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
            std::size_t begin = end;
            bool cut = false;
            // Steps back one newline per line. For "a\nb\nc\n" and two lines, end is 5 and begin
            // moves to 3, then 1; the increment after the loop skips that newline, giving "b\nc".
            for (std::size_t count = 0; count < lines && begin > 0; ++count)
            {
                const std::size_t newline = text.rfind('\n', begin - 1);
                cut = newline != std::string::npos;
                begin = cut ? newline : 0;
            }
            if (cut)
                ++begin;
            return text.substr(begin, end - begin);
        }
    }

    std::string ReadWholeFile(const std::string& path)
    {
        // A file that is missing or empty inserts nothing into the stream, so the result is an
        // empty string and no exception.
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
        : m_Name(program.substr(program.find_last_of('/') + 1)), m_OutputFd(makeOutputFile("stdout")),
          m_ErrorFd(makeOutputFile("stderr"))
    {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envp = childEnvironment(environment);
        // These arrays point into argv and envp, which therefore must not change before the fork.
        std::vector<char*> argvPointers = pointers(argv);
        std::vector<char*> envpPointers = pointers(envp);

        // Everything the child needs is made here: between fork and exec only async-signal-safe
        // calls are allowed, since other threads of this process may hold locks.
        rlimit fileSizeLimit{};
        getrlimit(RLIMIT_FSIZE, &fileSizeLimit);
        // Lowers the soft limit only, and never raises one that is already smaller. It is applied
        // in the child, so this process keeps its own limit.
        fileSizeLimit.rlim_cur = std::min<rlim_t>(fileSizeLimit.rlim_cur, OutputLimit);
        const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
        // Carries errno back from a failed execve. Both ends are close-on-exec, so a successful
        // execve closes the child's write end and the parent reads end of file.
        int execError[2] = {-1, -1};
        if (input < 0 || pipe2(execError, O_CLOEXEC) != 0)
        {
            if (input >= 0)
                close(input);
            // The destructor does not run when a constructor throws, so the output files are
            // closed by hand here and in the later failure branch.
            close(m_OutputFd);
            close(m_ErrorFd);
            throw std::runtime_error("cannot start " + program);
        }
        // Taken before the fork so the child can tell whether it has been given a new parent in
        // the meantime.
        const pid_t parent = getpid();

        m_Pid = fork();
        if (m_Pid == 0)
        {
            // Killed when the thread that started it ends, whichever way; and not started at all
            // if that happened already.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
                _exit(127);
            setrlimit(RLIMIT_FSIZE, &fileSizeLimit);
            // Nothing the test program ignored or blocked carries over: a runaway must die of SIGXFSZ.
            struct sigaction byDefault = {};
            // Ignored signals and the signal mask survive execve, so both are reset explicitly.
            byDefault.sa_handler = SIG_DFL;
            sigaction(SIGXFSZ, &byDefault, nullptr);
            sigaction(SIGPIPE, &byDefault, nullptr);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            // A descriptor already in its place only loses its close-on-exec flag.
            const auto place = [](int fd, int target) {
                // dup2 onto the same descriptor does nothing and would leave close-on-exec set, so
                // the program would start without that stream; a real copy has the flag clear.
                return fd == target ? fcntl(target, F_SETFD, 0) == 0 : dup2(fd, target) == target;
            };
            if (!place(input, STDIN_FILENO) || !place(m_OutputFd, STDOUT_FILENO) || !place(m_ErrorFd, STDERR_FILENO))
                _exit(127);
            execve(program.c_str(), argvPointers.data(), envpPointers.data());
            const int error = errno;
            (void)!write(execError[1], &error, sizeof error);
            _exit(127);
        }
        close(input);
        // The parent's copy of the write end has to go before the read, or end of file would never
        // arrive and the constructor would hang.
        close(execError[1]);
        int error = 0;
        ssize_t got = -1;
        if (m_Pid > 0)
        {
            do
                got = read(execError[0], &error, sizeof error);
            while (got < 0 && errno == EINTR);
        }
        close(execError[0]);
        if (m_Pid < 0 || got > 0)
        {
            // The child has reported its error and is about to exit; reaping it here leaves no
            // zombie.
            if (m_Pid > 0)
                waitpid(m_Pid, nullptr, 0);
            m_Pid = -1;
            close(m_OutputFd);
            close(m_ErrorFd);
            throw std::runtime_error("cannot start " + program +
                                     (got > 0 ? std::string(": ") + std::strerror(error) : ""));
        }
    }

    ChildProcess::~ChildProcess()
    {
        // Also reaps the child; does nothing if its end was already collected.
        kill();
        close(m_OutputFd);
        close(m_ErrorFd);
    }

    std::string ChildProcess::output() const
    {
        return readFrom(m_OutputFd, 0);
    }

    std::string ChildProcess::errors() const
    {
        return readFrom(m_ErrorFd, 0);
    }

    std::size_t ChildProcess::outputSize() const
    {
        return fileSize(m_OutputFd);
    }

    // Polls every 5 ms. Once the child has been reaped, m_Pid is -1 and further calls return true
    // at once with the recorded status unchanged.
    bool ChildProcess::wait(double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_Pid > 0)
        {
            int status = 0;
            rusage usage{};
            // wait4 reaps like waitpid but also returns the child's resource usage, the source of
            // the peak memory figure.
            const pid_t result = wait4(m_Pid, &status, WNOHANG, &usage);
            if (result == m_Pid)
            {
                m_Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                // Follows the shell's convention: a child ended by SIGKILL (9) reports 137.
                m_ExitStatus = m_Signal != 0 ? 128 + m_Signal : WEXITSTATUS(status);
                m_PeakResidentKb = usage.ru_maxrss;
                // The system may reuse the id once the child is reaped, so it is forgotten here
                // and kill() cannot hit an unrelated process.
                m_Pid = -1;
                return true;
            }
            // Tested after the poll, so wait(0) still looks once; running() depends on that.
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool ChildProcess::running()
    {
        return !wait(0);
    }

    void ChildProcess::kill()
    {
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, SIGKILL);
        // SIGKILL takes effect asynchronously, so this gives the child up to ten seconds to end
        // and collects its status.
        wait(10);
    }

    bool ChildProcess::waitForOutput(const std::string& text, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Only what is new since the last look is searched, with room for a match across the seam.
        std::size_t searched = 0;
        for (;;)
        {
            const bool ended = !running();
            // Goes back by the length of `text`: with 100 bytes searched and a five-character
            // text, reading resumes at 95, so a match split between two reads is found.
            const std::size_t from = searched > text.size() ? searched - text.size() : 0;
            const std::string recent = readFrom(m_OutputFd, from);
            if (recent.find(text) != std::string::npos)
                return true;
            searched = from + recent.size();
            // Checked before the last read: what it wrote before it ended counts.
            if (ended || std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string ChildProcess::describe(std::size_t lines)
    {
        std::ostringstream text;
        text << m_Name;
        // running() comes first because it collects the status of a child that has just ended,
        // which the branches below read.
        if (running())
            text << " still runs";
        else if (m_Signal != 0)
            text << " was ended by signal " << m_Signal << " (" << strsignal(m_Signal) << ")";
        else
            text << " exited with status " << m_ExitStatus;
        text << "; the last lines of its standard output:\n"
             << lastLines(m_OutputFd, lines) << "\n... and of its standard error:\n"
             << lastLines(m_ErrorFd, lines);
        return text.str();
    }
}
