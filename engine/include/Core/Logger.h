// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace JX
{
    /// Writes one coloured, levelled line per message to standard output, flushed at once:
    /// the level's colour, a tag such as "INFO::", the logger's name, "-> ", the message.
    /// Every level is always printed.
    class Logger
    {
    public:
        /// Severity of a message; each has its colour and tag.
        /// Fixed underlying type: any int is a valid value, and those outside 0 to 3 print nothing.
        enum LogLevel : int
        {
            LOG_INFO = 0,    //!< White "INFO::"
            LOG_WARNING = 1, //!< Yellow "WARNING::": misuse the engine recovers from
            LOG_ERROR = 2,   //!< Red "ERROR::": a file, image, shader or context failure
            LOG_DEBUG = 3    //!< Blue "DEBUG::": traces
        };

        /// A logger printing under `name`, usually the component's.
        explicit Logger(std::string name);
        /// Nothing to flush: every line is flushed when printed.
        ~Logger();

        /// Prints `message` under this logger's name.
        void Log(std::string message, LogLevel level) const;

        /// Prints `message` under `name`; for callers without a logger object.
        /// A level outside the enumeration prints nothing.
        static void Log(std::string name, std::string message, LogLevel level);

    private:
        std::string m_Name; //!< Component name printed before every message
    };
}
