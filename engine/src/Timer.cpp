// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Timer.h"

#include <cstdint>

namespace JX
{
    namespace
    {
        using Nanoseconds = std::chrono::nanoseconds;

        // The system clock read at nanosecond resolution.
        std::chrono::time_point<std::chrono::system_clock, Nanoseconds> Now()
        {
            return std::chrono::time_point_cast<Nanoseconds>(std::chrono::system_clock::now());
        }

        // A signed nanosecond count as seconds: converted to float first, then divided in float.
        float ToSeconds(Nanoseconds elapsed)
        {
            const std::int64_t count = elapsed.count();
            return static_cast<float>(count) / 1e9f;
        }
    }

    Timer::Timer() = default;

    void Timer::start()
    {
        m_Clock = Now();
    }

    float Timer::getDelta()
    {
        const auto now = Now();
        const float seconds = ToSeconds(now - m_Clock);
        m_Clock = now;
        return seconds;
    }

    float Timer::getElapsedTime() const
    {
        return ToSeconds(Now() - m_Clock);
    }
}
