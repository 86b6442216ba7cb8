// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The window and the process's stop signals: which ones the engine takes while a window lives,
// and that the close request a signal makes is the window's own.
#include "Core/Window.h"

#include "GlSupport.h"
#include "Surroundings.h"
#include "WindowSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include <signal.h>

namespace
{
    // The program's own handler, as a program that wants a signal for itself installs it.
    void ProgramHandler(int) {}

    using Handler = void (*)(int);

    struct sigaction CurrentAction(int signal)
    {
        struct sigaction current = {};
        sigaction(signal, nullptr, &current);
        return current;
    }

    Handler CurrentHandler(int signal)
    {
        return CurrentAction(signal).sa_handler;
    }

    void SetHandler(int signal, Handler handler)
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }

    JX::Window* CreateWindow()
    {
        JXTest::AvoidFocusForNextWindow();
        JX::Window* window = JX::Window::CreateWindow("Signals", JX::Vector2u(64, 32), false);
        JXTest::KeepGlLibrariesLoaded();
        return window;
    }

    class WindowSignals : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
            JXTest::UseDefaultStopSignals();
        }

        void TearDown() override
        {
            delete JX::Window::GetInstance();
            JXTest::UseDefaultStopSignals();
        }
    };
}

// A signal closes the window it came to; deleting that window spends the request, so each
// window created afterwards opens as any other, until a signal closes it in turn.
TEST_F(WindowSignals, AStopRequestClosesOnlyTheWindowItCameTo)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(strsignal(signal));
        JX::Window* window = CreateWindow();
        ASSERT_NE(window, nullptr);
        window->update();
        EXPECT_FALSE(window->getShouldClose()) << "the previous window's request closed this one";
        ASSERT_EQ(std::raise(signal), 0);
        window->update();
        EXPECT_TRUE(window->getShouldClose());
        delete window;
    }
}

// While a window lives the engine takes each stop signal the program left at its default, and
// leaves an ignored one ignored and a handler of the program's in place; once the window is
// deleted each is as the program had it. Every signal meets every starting state once.
TEST_F(WindowSignals, TakesOnlyTheStopSignalsTheProgramLeftAtTheirDefault)
{
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    const Handler states[] = {SIG_DFL, SIG_IGN, &ProgramHandler};
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        for (int i = 0; i < 3; ++i)
            SetHandler(signals[i], states[(i + round) % 3]);

        JX::Window* window = CreateWindow();
        ASSERT_NE(window, nullptr);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(strsignal(signals[i]));
            const Handler before = states[(i + round) % 3];
            const struct sigaction during = CurrentAction(signals[i]);
            if (before == SIG_DFL)
            {
                EXPECT_TRUE(during.sa_handler != SIG_DFL && during.sa_handler != SIG_IGN &&
                            during.sa_handler != &ProgramHandler);
                // A write the signal interrupts goes on, so that a trace into a full pipe is not cut.
                EXPECT_NE(during.sa_flags & SA_RESTART, 0);
            }
            else
                EXPECT_EQ(during.sa_handler, before);
        }
        delete window;
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(strsignal(signals[i]));
            EXPECT_EQ(CurrentHandler(signals[i]), states[(i + round) % 3]);
        }
    }
}
