// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "GlSupport.h"

#include "OpenGL/Context.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <string>

namespace
{
    class GlInfo : public JXTest::GlContextTest
    {
    };

    class GlSupport : public JXTest::GlContextTest
    {
    };
}

// Shows which driver ran the suite, so a failing log says where it failed.
TEST_F(GlInfo, PrintsDriver)
{
    const std::string info = JXTest::GlDriverInfo();
    // Prints for whoever reads the console, while RecordProperty puts the same text into the test
    // report.
    JXTest::PrintGlDriverInfoOnce();
    RecordProperty("driver", info);

    EXPECT_NE(info.find("GL_VENDOR: "), std::string::npos);
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Folds the version into one number so that one comparison covers both parts: 3.3 gives 33 and
    // passes, 4.1 gives 41 and passes, 3.2 gives 32 and fails.
    EXPECT_GE(major * 10 + minor, 33) << info;
}

TEST_F(GlSupport, RecorderForwardsRecordsAndRestores)
{
    // GL functions are called through glad's pointers, which the recorder swaps while it lives.
    // The original is kept to prove both the swap and its undoing.
    const auto realBindTexture = glad_glBindTexture;
    GLuint texture = 0;
    GLint bound = 0;
    {
        JXTest::GlCallRecorder recorder;
        EXPECT_NE(glad_glBindTexture, realBindTexture);

        glGenTextures(1, &texture);
        JX::Context::BindTexture2D(texture);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // glFinish runs between pause and resume, so it must be absent from the expected list.
        recorder.pause();
        glFinish();
        recorder.resume();

        // Written after the calls because the texture name is known only then. For output pointers
        // the recorder keeps the value GL wrote, not the address: the last entry holds the texture
        // name found in bound.
        const std::vector<JXTest::GlCall> expected = {
            {"glGenTextures", 1, texture},
            {"glBindTexture", GL_TEXTURE_2D, texture},
            {"glGetIntegerv", GL_TEXTURE_BINDING_2D, texture},
        };
        EXPECT_EQ(recorder.calls(), expected);
        EXPECT_EQ(recorder.count("glBindTexture"), 1u);
        EXPECT_EQ(recorder.calls({"glBindTexture"}), (std::vector<JXTest::GlCall>{expected[1]}));
    }
    EXPECT_EQ(glad_glBindTexture, realBindTexture);
    // Shows that the recorded calls also reached the driver.
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    glDeleteTextures(1, &texture);
}

TEST_F(GlSupport, RecorderKeepsResultsStringsAndFloats)
{
    JXTest::GlCallRecorder recorder;
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    const GLuint program = glCreateProgram();
    glGetUniformLocation(program, "u_name");
    glDeleteProgram(program);
    glDeleteShader(shader);

    const std::vector<JXTest::GlCall>& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_TRUE(calls[0].hasResult);
    EXPECT_EQ(calls[0].result, static_cast<long long>(shader));
    // These four values are exact in binary, so widening them from float to double leaves them
    // equal.
    EXPECT_EQ(calls[1].floats, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(calls[3].strings, (std::vector<std::string>{"u_name"}));
    // The program was never linked and has no such uniform. The -1 also shows that negative
    // results keep their sign.
    EXPECT_EQ(calls[3].result, -1);
}

TEST_F(GlSupport, ReadsBackPixelsFromTheBottom)
{
    glViewport(0, 0, WindowWidth, WindowHeight);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear obeys the scissor box but not the viewport, so the second clear paints only x 0 to 3
    // and y 0 to 1 green.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 2);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // The samples sit on both sides of the green block's edges: (3, 1) is its last pixel, (3, 2)
    // lies above it and (4, 0) to its right. If rows were read from the top, (0, 0) would be red.
    const JXTest::PixelBuffer pixels = JXTest::PixelBuffer::Read(0, 0, 8, 8);
    EXPECT_EQ(pixels.at(0, 0), JXTest::Pixel(0, 255, 0));
    EXPECT_EQ(pixels.at(3, 1), JXTest::Pixel(0, 255, 0));
    EXPECT_EQ(pixels.at(3, 2), JXTest::Pixel(255, 0, 0));
    EXPECT_EQ(pixels.at(4, 0), JXTest::Pixel(255, 0, 0));
    EXPECT_EQ(JXTest::ReadPixel(1, 1), JXTest::Pixel(0, 255, 0));
}
