// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace JXTest
{
    // What a user's surroundings hand a program at its start, beyond its arguments: standard
    // descriptors a launcher closed, the signal actions of the shell that started it.

    // Arguments for a ChildProcess of "/bin/sh" that runs `program` with `arguments` after the
    // shell redirections `redirections` ("1>&-", "> \"$TRACE\""), as typed after a command in a
    // shell; the shell replaces itself by the program, whose process id is the child's.
    std::vector<std::string> ThroughShell(const std::string& redirections, const std::string& program,
                                          const std::vector<std::string>& arguments = {});
    // The redirections that close each of `descriptors` (0, 1, 2): "0<&- 2>&-".
    std::string Closing(const std::vector<int>& descriptors);

    // What descriptor `descriptor` of process `pid` is, as /proc names it ("/dev/null",
    // "socket:[1234]", a path); empty when it is closed or the process is gone.
    std::string DescriptorTarget(pid_t pid, int descriptor);
    // Whether process `pid` holds a socket, as an engine program does once GLFW has connected to
    // the X server.
    bool HoldsASocket(pid_t pid);

    // Sends `signal` to the one process `pid`; false, and nothing sent, for a pid that names no
    // single process: kill() takes 0 for the caller's process group and -1 for every process it
    // may signal, and a ChildProcess's pid() is -1 once the process has been reaped.
    bool SendSignal(pid_t pid, int signal);

    // SIGINT, SIGTERM and SIGHUP take their default actions in this process, and so in the
    // children it starts, as in a program started from a terminal. A test program started as a
    // script's background job inherits SIGINT ignored, and under nohup SIGHUP, and would pass
    // that on to the programs it tests.
    void UseDefaultStopSignals();
}
