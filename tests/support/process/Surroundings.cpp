// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Surroundings.h"

#include <csignal>
#include <filesystem>
#include <system_error>

namespace JXTest
{
    // Redirections "2>&-", program "/bin/p" and argument "a b" give the four items -c, exec "$0"
    // "$@" 2>&-, /bin/p and a b. The quotes around $@ keep "a b" a single argument.
    std::vector<std::string> ThroughShell(const std::string& redirections, const std::string& program,
                                          const std::vector<std::string>& arguments)
    {
        // The program and its arguments reach the script as $0 and $@, never parsed by it.
        std::vector<std::string> shellArguments = {"-c", "exec \"$0\" \"$@\" " + redirections, program};
        shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
        return shellArguments;
    }

    std::string Closing(const std::vector<int>& descriptors)
    {
        std::string redirections;
        for (const int descriptor : descriptors)
            redirections +=
                (redirections.empty() ? "" : " ") + std::to_string(descriptor) + (descriptor == 0 ? "<&-" : ">&-");
        return redirections;
    }

    std::string DescriptorTarget(pid_t pid, int descriptor)
    {
        std::error_code error;
        const std::filesystem::path target =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), error);
        // The error_code overload turns a closed descriptor or a vanished process into an empty
        // string instead of an exception.
        return error ? "" : target.string();
    }

    bool HoldsASocket(pid_t pid)
    {
        std::error_code error;
        // When the directory cannot be opened, the iterator equals the end iterator, so the loop
        // is skipped and the answer is false.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        {
            std::error_code unreadable;
            // A descriptor closed since it was listed gives an empty path, which does not match.
            if (std::filesystem::read_symlink(entry.path(), unreadable).string().rfind("socket:", 0) == 0)
                return true;
        }
        return false;
    }

    bool SendSignal(pid_t pid, int signal)
    {
        return pid > 0 && ::kill(pid, signal) == 0;
    }

    void UseDefaultStopSignals()
    {
        // An ignored signal stays ignored across exec, so this has to run before the children are
        // started.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            std::signal(signal, SIG_DFL);
    }
}
