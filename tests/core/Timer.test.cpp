// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <type_traits>

using JX::Timer;

static_assert(std::is_copy_constructible_v<Timer>);

namespace
{
    // Seconds since the system clock's epoch, now.
    double SecondsSinceEpoch()
    {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
}

TEST(Timer, UnstartedTimerMeasuresFromTheEpochThenRestarts)
{
    Timer timer;
    const double before = SecondsSinceEpoch();
    const float sinceEpoch = timer.getDelta();
    const double after = SecondsSinceEpoch();
    // A float holds about seven digits: today's count is exact to a few minutes.
    EXPECT_GE(sinceEpoch, static_cast<float>(before) - 256.0f);
    EXPECT_LE(sinceEpoch, static_cast<float>(after) + 256.0f);

    // The first call restarted the measurement.
    const float next = timer.getDelta();
    EXPECT_GE(next, 0.0f);
    EXPECT_LT(next, 60.0f);
}

TEST(Timer, ElapsedTimeGrowsWithoutRestarting)
{
    Timer timer;
    timer.start();
    float last = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const float elapsed = timer.getElapsedTime();
        EXPECT_GE(elapsed, last);
        last = elapsed;
    }
    EXPECT_GE(last, 0.010f);

    // getElapsedTime left the start in place, so the delta covers all of it.
    const float delta = timer.getDelta();
    EXPECT_GE(delta, last);
}

TEST(Timer, ConsecutiveDeltasPartitionTime)
{
    Timer timer;
    timer.start();
    const auto begin = std::chrono::system_clock::now();
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const float delta = timer.getDelta();
        EXPECT_GE(delta, 0.005f);
        sum += delta;
    }
    const float outside = std::chrono::duration<float>(std::chrono::system_clock::now() - begin).count();
    // No gaps: the deltas add up to at least the sleeps, and never more than the whole span.
    EXPECT_GE(sum, 0.020f);
    EXPECT_LE(sum, outside + 1e-4f);

    const float quick = timer.getDelta();
    EXPECT_GE(quick, 0.0f);
}

TEST(Timer, CopyKeepsTheStartingPoint)
{
    Timer original;
    original.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Timer copy = original;
    EXPECT_GE(copy.getElapsedTime(), 0.010f);
    // The copy's restart leaves the original alone.
    copy.getDelta();
    EXPECT_GE(original.getElapsedTime(), 0.010f);
}
