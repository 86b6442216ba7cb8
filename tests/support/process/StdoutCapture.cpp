// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "StdoutCapture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace JXTest
{
    namespace
    {
        // Pushes whatever either stream still buffers to descriptor 1.
        void flushStreams()
        {
            std::cout.flush();
            std::fflush(stdout);
        }
    }

    StdoutCapture::StdoutCapture()
    {
        // Text buffered before the capture has to reach the original output now, or a later flush
        // would put it into the capture file.
        flushStreams();
        char path[] = "/tmp/jx-stdout-XXXXXX";
        m_CaptureFd = mkstemp(path);
        if (m_CaptureFd < 0)
            std::abort();
        // The name is removed at once while the open descriptor keeps the file alive, so nothing
        // stays in /tmp even if the program crashes.
        unlink(path);
        m_SavedFd = dup(STDOUT_FILENO);
        dup2(m_CaptureFd, STDOUT_FILENO);
    }

    StdoutCapture::~StdoutCapture()
    {
        // finish() sets m_SavedFd to -1, so this restores the output just when the capture was
        // left early, as when the body given to CaptureStdout throws.
        if (m_SavedFd >= 0)
            finish();
    }

    std::string StdoutCapture::finish()
    {
        // The flush must come before dup2, while descriptor 1 is still the capture file.
        flushStreams();
        dup2(m_SavedFd, STDOUT_FILENO);
        close(m_SavedFd);
        m_SavedFd = -1;

        std::string output;
        // Descriptor 1 shared this file's offset, which the writes moved forward, so reading has
        // to start again from 0.
        lseek(m_CaptureFd, 0, SEEK_SET);
        char buffer[4096];
        ssize_t count;
        while ((count = read(m_CaptureFd, buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<size_t>(count));
        close(m_CaptureFd);
        m_CaptureFd = -1;
        return output;
    }

    std::string CaptureStdout(const std::function<void()>& body)
    {
        StdoutCapture capture;
        body();
        return capture.finish();
    }

    std::string LogLine(const std::string& level, const std::string& name, const std::string& message)
    {
        std::string color;
        if (level == "INFO")
            color = "\x1b[37m";
        else if (level == "WARNING")
            color = "\x1b[33m";
        else if (level == "ERROR")
            color = "\x1b[31m";
        else if (level == "DEBUG")
            color = "\x1b[34m";
        else
            throw std::invalid_argument("unknown log level " + level);
        return color + level + "::" + name + "-> " + message + "\x1b[0m\n";
    }

    std::string GlfwErrorLine(const std::string& description)
    {
        return LogLine("ERROR", "Context", "GLFW error 0x????????: " + description);
    }

    std::string WithoutGlfwErrorCodes(std::string output)
    {
        static const std::string Prefix = "GLFW error 0x";
        for (std::size_t at = output.find(Prefix); at != std::string::npos; at = output.find(Prefix, at + 1))
            output.replace(at + Prefix.size(), std::min<std::size_t>(8, output.size() - at - Prefix.size()),
                           "????????");
        return output;
    }
}
