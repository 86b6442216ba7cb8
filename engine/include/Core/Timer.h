// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>

namespace JX
{
    /// Measures wall-clock intervals in seconds on the system (calendar) clock, so a change of
    /// the system time shows up in the next interval.
    class Timer
    {
    public:
        /// Starts at the clock's epoch: a timer read before start() measures from the epoch.
        Timer();
        /// Nothing to release.
        ~Timer() = default;

        /// Restarts the measurement now.
        void start();
        /// Seconds since the previous start() or getDelta(); restarts the measurement.
        float getDelta();
        /// Seconds since the previous start() or getDelta(); does not restart.
        float getElapsedTime() const;

    private:
        std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>
            m_Clock{}; //!< Last start or getDelta
    };
}
