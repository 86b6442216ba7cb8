#pragma once

#include <string>

namespace JX
{
    // Writes one coloured, levelled line per message to standard output, flushed at once.
    class Logger
    {
    public:
        // Fixed underlying type: any int is a valid value, and those outside 0 to 3 print nothing.
        enum LogLevel : int
        {
            LOG_INFO = 0,
            LOG_WARNING = 1,
            LOG_ERROR = 2,
            LOG_DEBUG = 3
        };

        explicit Logger(std::string name);
        ~Logger();

        // Prints `message` under this logger's name.
        void Log(std::string message, LogLevel level);

        // Prints `message` under `name`; for callers without a logger object.
        // A level outside the enumeration prints nothing.
        static void Log(std::string name, std::string message, LogLevel level);

    private:
        std::string m_Name; //!< Component name printed before every message
    };
}
