// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Logger.h"

#include <cerrno>
#include <iostream>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace JX
{
    namespace
    {
        // A standard descriptor closed at start (`prog >&-`, some launchers) would go to the next
        // file the program opens: GLFW's X connection would become standard output, and the log
        // would be written into the X protocol stream. Each closed one is opened on /dev/null
        // before anything else of the program runs, so it reads as empty and takes every write.
        // Here because every part of the engine that opens a file or writes a line links this
        // unit, so every engine program has it; priority 101 runs it before the program's own
        // static constructors.
        __attribute__((constructor(101))) void OpenClosedStandardDescriptors()
        {
            for (int descriptor = 0; descriptor <= 2; ++descriptor)
            {
                if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
                    continue;
                // The lowest free descriptor is this one: those below it are open by now.
                const int opened = open("/dev/null", O_RDWR);
                if (opened >= 0 && opened != descriptor)
                {
                    dup2(opened, descriptor);
                    close(opened);
                }
            }
        }

        // Colour code and tag of each level, indexed by the level's value.
        struct LevelStyle
        {
            const char* color;
            const char* tag;
        };
        constexpr LevelStyle LevelStyles[] = {
            {"\x1b[37m", "INFO::"},
            {"\x1b[33m", "WARNING::"},
            {"\x1b[31m", "ERROR::"},
            {"\x1b[34m", "DEBUG::"},
        };
        constexpr const char* ResetCode = "\x1b[0m";

        // Both forms of Log: the name and the message are only read, never copied on the way.
        void Print(const std::string& name, const std::string& message, Logger::LogLevel level)
        {
            const int index = static_cast<int>(level);
            if (index < 0 || index > 3)
                return;

            const LevelStyle& style = LevelStyles[index];
            std::string line;
            line.reserve(32 + name.size() + message.size());
            line += style.color;
            line += style.tag;
            line += name;
            line += "-> ";
            line += message;
            line += ResetCode;
            // One insertion for the line, then the newline and a flush: every line is seen at once.
            std::cout << line;
            std::cout << '\n' << std::flush;
        }
    }

    Logger::Logger(std::string name) : m_Name(std::move(name)) {}

    Logger::~Logger() = default;

    void Logger::Log(std::string message, LogLevel level) const
    {
        Print(m_Name, message, level);
    }

    void Logger::Log(std::string name, std::string message, LogLevel level)
    {
        Print(name, message, level);
    }
}
