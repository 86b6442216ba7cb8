// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Logger.h"

#include <iostream>
#include <utility>

namespace JX
{
    namespace
    {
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
