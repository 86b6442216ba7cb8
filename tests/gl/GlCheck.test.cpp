// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// The error report of the JX_GL_CHECK build: this file's glCheck is that build's.
#define JX_GL_CHECK 1
#include "GlCheck.h"

#include "GlSupport.h"
#include "StdoutCapture.h"

#include <glad/gl.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
    class GlCheck : public JXTest::GlContextTest
    {
    };
}

TEST_F(GlCheck, ReportsAnErrorWithItsPlaceAndStatementAndNothingElse)
{
    unsigned line = 0;
    const std::string out = JXTest::CaptureStdout([&] {
        line = __LINE__ + 1;
        glCheck(glEnable(0xFFFF));
    });
    EXPECT_EQ(out, JXTest::LogLine("ERROR", "OpenGL",
                                   std::string(__FILE__) + ":" + std::to_string(line) + ": error " +
                                       std::to_string(GL_INVALID_ENUM) + " after glEnable(0xFFFF)"));
    // Reported once: the error is taken off GL's queue.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(JXTest::CaptureStdout([] { glCheck(glEnable(GL_BLEND)); }), "");
}
