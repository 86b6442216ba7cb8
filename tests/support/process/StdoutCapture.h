// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>

namespace JXTest
{
    // Captures everything written to file descriptor 1 (C stdio and std::cout alike)
    // between construction and finish(). Both streams are flushed at either end.
    class StdoutCapture
    {
    public:
        StdoutCapture();
        ~StdoutCapture();

        StdoutCapture(const StdoutCapture&) = delete;
        StdoutCapture& operator=(const StdoutCapture&) = delete;

        // Restores standard output and returns the bytes written meanwhile.
        std::string finish();

    private:
        int m_SavedFd = -1;   //!< Duplicate of the original descriptor 1
        int m_CaptureFd = -1; //!< Anonymous file receiving the output
    };

    // Runs `body` and returns what it wrote to standard output.
    std::string CaptureStdout(const std::function<void()>& body);

    // The bytes the engine's logger writes for one message.
    std::string LogLine(const std::string& level, const std::string& name, const std::string& message);

    // The line the engine logs for a GLFW error with GLFW's text `description`, its code written
    // 0x????????, as WithoutGlfwErrorCodes leaves it: GLFW 3.3 and 3.4 give some failures
    // different codes (no display is a platform error in one, "platform unavailable" in the other).
    std::string GlfwErrorLine(const std::string& description);
    // `output` with the code of every GLFW error line written 0x????????.
    std::string WithoutGlfwErrorCodes(std::string output);
}
