// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Shader.h"

#include "Core/FileSystem.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Texture.h"

#include "ChildProcess.h"
#include "EngineUniforms.h"
#include "GlSupport.h"
#include "ImageFiles.h"
#include "ScratchDirectory.h"
#include "StdoutCapture.h"

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

using JXTest::CaptureStdout;
using JXTest::GlCall;
using JXTest::LogLine;

namespace
{
    // Fixture for the tests of JX::Shader, which they name in full because plain Shader means this
    // class. The helpers compile and link the same sources directly, so expected log text comes
    // from the driver at hand and not from fixed strings. A recorder lists the GL calls made
    // during its lifetime, and glGet queries read back the state left behind. Calls the helpers
    // make for an expected text must run before a recorder starts or while it is paused, or they
    // land in the list under test.
    class Shader : public JXTest::GlTest
    {
    };

    // Every component of every uniform feeds either Value or gl_Position. A linker may drop a
    // uniform that has no effect on the output, and its location would then be -1, so a uniform
    // added here must be used as well or the setter tests fail on it.
    constexpr auto vertexSource = R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
uniform int u_int;
uniform float u_float;
uniform vec2 u_vec2;
uniform vec3 u_vec3;
uniform vec4 u_vec4;
uniform mat4 u_mat4;
out vec4 Value;
void main() {
    Value = vec4(float(u_int) + u_float, u_vec2.x, u_vec3.y, u_vec4.w);
    gl_Position = u_mat4 * vec4(vertexPosition, 0.0, 1.0)
                + vec4(u_vec2.y, u_vec3.x + u_vec3.z, u_vec4.x + u_vec4.y + u_vec4.z, 0.0);
}
)";

    // Both Value and the texture sample go into the colour. Without Value here, u_int and u_float
    // would influence nothing and could be dropped at link time; without the sample, the same
    // would happen to u_texture0.
    constexpr auto fragmentSource = R"(#version 330 core
in vec4 Value;
out vec4 FragColor;
uniform sampler2D u_texture0;
void main() {
    FragColor = Value * texture(u_texture0, vec2(0.5));
}
)";

    // A missing semicolon.
    constexpr auto brokenSource = R"(#version 330 core
out vec4 FragColor;
void main() {
    FragColor = vec4(1.0)
}
)";

    // Compiles, but a program needs a main() in every stage, so it does not link.
    constexpr auto unmatchedFragmentSource = R"(#version 330 core
out vec4 FragColor;
void helper() {
    FragColor = vec4(1.0);
}
)";

    // What the driver itself says about a source: its compile status and info log.
    struct Compiled
    {
        // Whoever calls Compile must delete this name, also after a failed compile, because the
        // shader object exists either way.
        GLuint shader = 0;
        bool ok = false;
        // Holds at most 511 characters, since the buffer it is copied from has 512 with the
        // terminator.
        std::string log;
    };

    // Gives the source to GL without a length array, so it has to be NUL-terminated. A failed
    // compile is returned like a successful one, with ok false and the driver's text in log, and
    // leaves the judgement to the caller.
    Compiled Compile(GLenum type, const char* source)
    {
        Compiled result;
        result.shader = glCreateShader(type);
        glShaderSource(result.shader, 1, &source, nullptr);
        glCompileShader(result.shader);
        GLint status = 0;
        glGetShaderiv(result.shader, GL_COMPILE_STATUS, &status);
        result.ok = status != 0;
        // Zero-filled, so the result is an empty string even if the driver writes nothing into it.
        char log[512] = {};
        glGetShaderInfoLog(result.shader, 512, nullptr, log);
        result.log = log;
        return result;
    }

    // The driver's link log for two sources, empty when they link.
    std::string LinkLog(const char* vertex, const char* fragment)
    {
        // The compile results are not looked at: a stage that failed to compile is still attached,
        // and the link is left to fail on it. That is the path JX::Shader takes too, so the two
        // link logs can be compared.
        const Compiled v = Compile(GL_VERTEX_SHADER, vertex);
        const Compiled f = Compile(GL_FRAGMENT_SHADER, fragment);
        const GLuint program = glCreateProgram();
        glAttachShader(program, v.shader);
        glAttachShader(program, f.shader);
        glLinkProgram(program);
        GLint status = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        char log[512] = {};
        glGetProgramInfoLog(program, 512, nullptr, log);
        // The status and log have been read by now. Deleting the program first detaches both
        // stages, so the two deletes after it free the shaders at once instead of only flagging
        // them.
        glDeleteProgram(program);
        glDeleteShader(v.shader);
        glDeleteShader(f.shader);
        return status != 0 ? std::string() : std::string(log);
    }

    // The lines the shader writes for a failing stage and for the failed link that follows.
    std::string CompileFailure(const char* stage, GLenum type, const char* source)
    {
        // The log is a copy held in the result, so the GL shader can go before the text is used.
        // For stage "FRAGMENT" the message starts with "FRAGMENT::COMPILING_SHADER_FAILED", then a
        // newline and the driver's log.
        const Compiled compiled = Compile(type, source);
        glDeleteShader(compiled.shader);
        // If a driver takes the source after all, the premise of the calling test is gone. The
        // check records that but does not stop, so a line is still returned and the comparison in
        // the caller runs as well.
        EXPECT_FALSE(compiled.ok) << "the driver accepted the source";
        return LogLine("ERROR", "ShaderCompiler", std::string(stage) + "::COMPILING_SHADER_FAILED\n" + compiled.log);
    }

    std::string LinkFailure(const char* vertex, const char* fragment)
    {
        // LinkLog returns an empty string for a program that linked, so an empty log here means
        // the sources did not provoke the failure the test relies on.
        const std::string log = LinkLog(vertex, fragment);
        EXPECT_FALSE(log.empty()) << "the driver linked the program";
        return LogLine("ERROR", "ShaderLinker", "LINKING_SHADER_FAILED\n" + log);
    }

    // The program a shader makes current.
    GLuint ProgramOf(JX::Shader& shader)
    {
        // Binding is a side effect that stays: the shader's program is still current on return,
        // and a running recorder sees the glUseProgram. Tests therefore call this before they
        // start recording or clear the recorder afterwards.
        shader.bind();
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return static_cast<GLuint>(program);
    }

    // The calls of a texture set whose sampler location is not known yet: the program made
    // current, the texture bound on its unit, then the sampler looked up and pointed at the unit.
    std::vector<GlCall> FirstTextureSetCalls(long long program, int slot, long long texture, long long location)
    {
        // The program is made current twice because the texture call binds the shader and the
        // uniform set that follows binds it again. The lookup is the fifth entry, so callers take
        // the location from calls[4].result. Once the location is cached this list no longer
        // applies.
        return {{"glUseProgram", program},
                {"glActiveTexture", GL_TEXTURE0 + slot},
                {"glBindTexture", GL_TEXTURE_2D, texture},
                {"glUseProgram", program},
                {"glGetUniformLocation", program},
                {"glUniform1i", location, slot}};
    }

    // The texture bound to unit `slot`.
    GLuint TextureOnUnit(int slot)
    {
        // GL_TEXTURE_BINDING_2D answers only for the active unit, so the unit has to be switched
        // for the query. The former one is put back so that a check does not alter the state the
        // next step depends on.
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(GL_TEXTURE0 + slot);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glActiveTexture(static_cast<GLenum>(active));
        return static_cast<GLuint>(bound);
    }
}

static_assert(std::is_base_of_v<JX::Object, JX::Shader>);
// The destructor deletes the two stages and the program, so a copy would delete the same GL names
// a second time.
static_assert(!std::is_copy_constructible_v<JX::Shader>);
// Fixes the two valid values. Tests further down cast 2 and 7 to ShaderType and count on both
// being neither stage.
static_assert(JX::Shader::SHADER_VERTEX == 0 && JX::Shader::SHADER_FRAGMENT == 1);

TEST_F(Shader, BuildsTheProgramFromTwoSources)
{
    // Has to exist before the constructor runs, or the creation calls would be missed.
    JXTest::GlCallRecorder recorder;
    JX::Shader* shader = nullptr;
    // Allocated with new so that the test chooses when the destructor runs and can record its
    // calls separately. The expected line is built from the object, so it can be formed only after
    // construction.
    const std::string out = CaptureStdout([&] { shader = new JX::Shader(vertexSource, fragmentSource); });
    EXPECT_EQ(out, JXTest::LinkingLine(shader));

    const std::vector<GlCall>& calls = recorder.calls();
    ASSERT_GE(calls.size(), 3u);
    // The driver picks the names, so they are read from the results of the first three calls. The
    // size check above must come first and must be fatal, as indexing a shorter list would be
    // undefined.
    const long long vertex = calls[0].result, fragment = calls[1].result, program = calls[2].result;
    // Pins the order: all three objects are created before the first compile, each stage is
    // compiled and its status read before the next one, and both are attached before the link.
    const std::vector<GlCall> expected = {
        {"glCreateShader", GL_VERTEX_SHADER},
        {"glCreateShader", GL_FRAGMENT_SHADER},
        {"glCreateProgram"},
        // One NUL-terminated string, no length array.
        {"glShaderSource", vertex, 1, 0},
        {"glCompileShader", vertex},
        {"glGetShaderiv", vertex, GL_COMPILE_STATUS, GL_TRUE},
        {"glShaderSource", fragment, 1, 0},
        {"glCompileShader", fragment},
        {"glGetShaderiv", fragment, GL_COMPILE_STATUS, GL_TRUE},
        {"glAttachShader", program, vertex},
        {"glAttachShader", program, fragment},
        {"glLinkProgram", program},
        {"glGetProgramiv", program, GL_LINK_STATUS, GL_TRUE},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(ProgramOf(*shader), static_cast<GLuint>(program));

    // Drops the construction calls and the glUseProgram from ProgramOf. The names needed below
    // were copied out as integers, so clearing does not affect them.
    recorder.clear();
    delete shader;
    EXPECT_EQ(
        recorder.calls(),
        (std::vector<GlCall>{{"glDeleteShader", vertex}, {"glDeleteShader", fragment}, {"glDeleteProgram", program}}));
}

// A stage that does not compile does not stop the constructor: it goes on to link, so two errors
// follow the linking line, first the compile error and then the link error.
TEST_F(Shader, ABrokenStageIsReportedWithTheDriversLogAndTheShaderStaysLive)
{
    struct Case
    {
        const char* stage;
        const char* vertex;
        const char* fragment;
    };
    const Case cases[] = {{"FRAGMENT", vertexSource, brokenSource}, {"VERTEX", brokenSource, fragmentSource}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        // Compares pointers, not text. That works because each case stores the very pointer
        // brokenSource holds; a copy of the text would not be recognised.
        const GLenum type = c.vertex == brokenSource ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
        // Worked out before the recorder starts, since LinkFailure creates and deletes a program
        // of its own and would spoil the counts of one below.
        const std::string expected = CompileFailure(c.stage, type, brokenSource) + LinkFailure(c.vertex, c.fragment);

        JX::Shader* shader = nullptr;
        JXTest::GlCallRecorder recorder;
        const std::string out = CaptureStdout([&] { shader = new JX::Shader(c.vertex, c.fragment); });
        EXPECT_EQ(out, JXTest::LinkingLine(shader) + expected);
        // Live, with its (unusable) program.
        EXPECT_TRUE(shader->isLinked());
        const std::vector<GlCall> programs = recorder.calls({"glCreateProgram"});
        ASSERT_EQ(programs.size(), 1u);
        // The link failed, yet the name still denotes a program object. The destructor must delete
        // it, which the count after the delete confirms.
        EXPECT_EQ(glIsProgram(static_cast<GLuint>(programs[0].result)), GL_TRUE);
        recorder.clear();
        delete shader;
        EXPECT_EQ(recorder.count("glDeleteProgram"), 1u);
    }
}

// Passing std::string selects the constructor that reads files, while the const char* sources used
// elsewhere are taken as shader text. Bare names are looked up under the working directory
// FileSystem reports, which is why the files are written there.
TEST_F(Shader, FileConstructorReadsBothTextsNextToTheProgram)
{
    const std::string directory = JX::FileSystem::GetWorkingDirectory();
    // The process id keeps test processes running at the same time from writing to each other's
    // files.
    const std::string vertexName = "jx_shader_test_" + std::to_string(getpid()) + ".vert";
    const std::string fragmentName = "jx_shader_test_" + std::to_string(getpid()) + ".frag";
    // The directory and the name are joined with nothing between them, so the directory text has
    // to bring its own trailing separator.
    JXTest::ScopedFile vertexFile(directory + vertexName);
    JXTest::ScopedFile fragmentFile(directory + fragmentName);
    JXTest::WriteWholeFile(vertexFile.path(), vertexSource);
    JXTest::WriteWholeFile(fragmentFile.path(), fragmentSource);

    JX::Shader* shader = nullptr;
    std::string out = CaptureStdout([&] { shader = new JX::Shader(vertexName, fragmentName); });
    EXPECT_EQ(out, JXTest::LinkingLine(shader));
    // u_mat4 is declared only in the vertex text, so finding it shows that the file's content
    // reached the compiler.
    EXPECT_NE(shader->getUniformLocation("u_mat4"), -1);
    delete shader;

    // A missing file hands an empty text to the compiler, which reports it like any bad source.
    const std::string missing = "jx_shader_test_missing.vert";
    std::string expected = LogLine("ERROR", "FileSystem", "Could not open file: " + directory + missing);
    // Whether an empty text compiles is up to the driver, so it is asked here. The compile error
    // is expected only if it refuses; the link error is expected in both cases, because the vertex
    // stage has no main().
    const Compiled empty = Compile(GL_VERTEX_SHADER, "");
    glDeleteShader(empty.shader);
    if (!empty.ok)
        expected += LogLine("ERROR", "ShaderCompiler", "VERTEX::COMPILING_SHADER_FAILED\n" + empty.log);
    expected += LinkFailure("", fragmentSource);

    out = CaptureStdout([&] { shader = new JX::Shader(missing, fragmentName); });
    EXPECT_EQ(out, JXTest::LinkingLine(shader) + expected);
    EXPECT_TRUE(shader->isLinked());
    delete shader;
}

// Absolute paths outside the program's directory are read as they stand; a missing one is
// reported under the path tried.
TEST_F(Shader, FileConstructorReadsAbsolutePathsAsTheyStand)
{
    JXTest::ScratchDirectory scratch("jx-shader-absolute");
    ASSERT_FALSE(scratch.path().empty());
    const std::string vertexPath = scratch.write("a.vert", vertexSource);
    const std::string fragmentPath = scratch.write("a.frag", fragmentSource);

    JX::Shader* shader = nullptr;
    std::string out = CaptureStdout([&] { shader = new JX::Shader(vertexPath, fragmentPath); });
    EXPECT_EQ(out, JXTest::LinkingLine(shader));
    EXPECT_NE(shader->getUniformLocation("u_mat4"), -1);
    delete shader;

    const std::string missing = scratch.path("missing.frag");
    out = CaptureStdout([&] { shader = new JX::Shader(vertexPath, missing); });
    // Position 0 means the output has to begin with these two lines. The compiler and linker
    // messages that come after them are left open, since other tests cover those.
    EXPECT_EQ(out.find(JXTest::LinkingLine(shader) + LogLine("ERROR", "FileSystem", "Could not open file: " + missing)),
              0u)
        << out;
    delete shader;
}

TEST_F(Shader, StaticBuildersReturnNamesOrTheFailureValue)
{
    // The failure value is not 0, the value glCreateShader and glCreateProgram give on an error.
    // Code that tests a returned name against 0 would take a failure for a valid object.
    EXPECT_EQ(JX::Shader::FailureValue, 0xFFFFFFFFu);

    unsigned vertex = 0;
    unsigned fragment = 0;
    unsigned program = 0;
    std::string out = CaptureStdout([&] {
        vertex = JX::Shader::CompileShader(JX::Shader::SHADER_VERTEX, vertexSource);
        fragment = JX::Shader::CompileShader(JX::Shader::SHADER_FRAGMENT, fragmentSource);
        // LinkShader leaves the two stages alive, as the glIsShader checks show. They still belong
        // to the caller, which can link them again, as is done with vertex further down, and has
        // to delete them in the end.
        program = JX::Shader::LinkShader(vertex, fragment);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(glIsShader(vertex), GL_TRUE);
    EXPECT_EQ(glIsShader(fragment), GL_TRUE);
    EXPECT_EQ(glIsProgram(program), GL_TRUE);
    // Reads the stage back from GL to show that SHADER_FRAGMENT, which is 1, was translated into
    // GL's own enumerator.
    GLint type = 0;
    glGetShaderiv(fragment, GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_FRAGMENT_SHADER);

    // Failures log the driver's text and return all bits set, deleting nothing.
    const std::string compileLines = CompileFailure("FRAGMENT", GL_FRAGMENT_SHADER, brokenSource);
    JXTest::GlCallRecorder recorder;
    unsigned broken = 0;
    out = CaptureStdout([&] { broken = JX::Shader::CompileShader(JX::Shader::SHADER_FRAGMENT, brokenSource); });
    EXPECT_EQ(broken, JX::Shader::FailureValue);
    EXPECT_EQ(out, compileLines);
    EXPECT_EQ(recorder.count("glDeleteShader"), 0u);

    // LinkFailure deletes a program and two shaders itself. Recorded, those would break the two
    // counts of zero below.
    recorder.pause();
    const unsigned unmatched = JX::Shader::CompileShader(JX::Shader::SHADER_FRAGMENT, unmatchedFragmentSource);
    // This source has to compile, or the link below would fail for another reason than the missing
    // main().
    ASSERT_NE(unmatched, JX::Shader::FailureValue);
    const std::string linkLines = LinkFailure(vertexSource, unmatchedFragmentSource);
    recorder.resume();
    unsigned unlinked = 0;
    out = CaptureStdout([&] { unlinked = JX::Shader::LinkShader(vertex, unmatched); });
    EXPECT_EQ(unlinked, JX::Shader::FailureValue);
    EXPECT_EQ(out, linkLines);
    EXPECT_EQ(recorder.count("glDeleteProgram"), 0u);
    EXPECT_EQ(recorder.count("glDeleteShader"), 0u);

    // Neither stage: no GL object, no line.
    recorder.clear();
    out = CaptureStdout([&] {
        // The value 2 is the first one past SHADER_FRAGMENT.
        EXPECT_EQ(JX::Shader::CompileShader(static_cast<JX::Shader::ShaderType>(2), vertexSource),
                  JX::Shader::FailureValue);
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(recorder.calls().empty());

    glDeleteProgram(program);
    for (unsigned shader : {vertex, fragment, unmatched})
        glDeleteShader(shader);
}

TEST_F(Shader, CompileShaderOfAnotherStageDoesNothing)
{
    JX::Shader shader(vertexSource, fragmentSource);
    // Started after the constructor, so an empty list speaks for compileShader alone. The broken
    // source makes a mistake visible in the output too: compiled as either stage, it would log an
    // error.
    JXTest::GlCallRecorder recorder;
    const std::string out =
        CaptureStdout([&] { shader.compileShader(static_cast<JX::Shader::ShaderType>(7), brokenSource); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(Shader, SettersPutTheirValuesIntoTheProgram)
{
    JX::Shader shader(vertexSource, fragmentSource);
    glm::mat4 matrix(1.0f);
    matrix = glm::translate(matrix, glm::vec3(5.0f, 6.0f, 7.0f));
    // GLM indexes by column and then row, so this is element 1 of the flat array. A transposed
    // upload would move it to element 4 and the translation from 12, 13 and 14 to 3, 7 and 11, so
    // the final comparison would catch it.
    matrix[0][1] = 2.0f;

    const std::string out = CaptureStdout([&] {
        shader.setUniformInteger("u_int", -3);
        shader.setUniformFloat("u_float", 0.25f);
        shader.setUniformVector2f("u_vec2", JX::Vector2f(1.5f, -2.5f));
        shader.setUniformVector3f("u_vec3", JX::Vector3<float>(1, 2, 3));
        shader.setUniformVector4f("u_vec4", JX::Vector4<float>(4, 5, 6, 7));
        shader.setUniformMatrix4("u_mat4", matrix);
    });
    // A name that is not found logs a warning, so silence means all six were found.
    EXPECT_EQ(out, "");

    // The values are read back from the driver, not from the shader object. One buffer serves all
    // the float queries, so each check looks only at the components its own uniform fills: 1, 2,
    // 3, 4 or 16.
    const GLuint program = ProgramOf(shader);
    GLint integer = 0;
    glGetUniformiv(program, shader.getUniformLocation("u_int"), &integer);
    EXPECT_EQ(integer, -3);
    float values[16] = {};
    glGetUniformfv(program, shader.getUniformLocation("u_float"), values);
    EXPECT_EQ(values[0], 0.25f);
    glGetUniformfv(program, shader.getUniformLocation("u_vec2"), values);
    EXPECT_EQ(std::vector<float>(values, values + 2), (std::vector<float>{1.5f, -2.5f}));
    glGetUniformfv(program, shader.getUniformLocation("u_vec3"), values);
    EXPECT_EQ(std::vector<float>(values, values + 3), (std::vector<float>{1, 2, 3}));
    glGetUniformfv(program, shader.getUniformLocation("u_vec4"), values);
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{4, 5, 6, 7}));
    // Column-major, not transposed: the translation is in elements 12 to 14.
    glGetUniformfv(program, shader.getUniformLocation("u_mat4"), values);
    EXPECT_EQ(std::vector<float>(values, values + 16),
              (std::vector<float>{1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));
}

TEST_F(Shader, EachUniformIsLookedUpOnceAndAMissingOneWarnsOnce)
{
    JX::Shader shader(vertexSource, fragmentSource);
    const long long program = ProgramOf(shader);
    JXTest::GlCallRecorder recorder;

    std::string out = CaptureStdout([&] {
        shader.setUniformVector4f("u_vec4", JX::Vector4<float>(1, 2, 3, 4));
        shader.setUniformVector4f("u_vec4", JX::Vector4<float>(5, 6, 7, 8));
    });
    EXPECT_EQ(out, "");
    const std::vector<GlCall>& calls = recorder.calls();
    // Three calls for the first set (make current, look up, set) and two for the second, which
    // skips the lookup: 3 + 2 = 5.
    ASSERT_EQ(calls.size(), 5u);
    const long long location = calls[1].result;
    EXPECT_NE(location, -1);
    EXPECT_EQ(calls, (std::vector<GlCall>{{"glUseProgram", program},
                                          {"glGetUniformLocation", program},
                                          {"glUniform4f", location},
                                          {"glUseProgram", program},
                                          {"glUniform4f", location}}));
    EXPECT_EQ(calls[1].strings, (std::vector<std::string>{"u_vec4"}));
    EXPECT_EQ(calls[4].floats, (std::vector<double>{5, 6, 7, 8}));

    recorder.clear();
    out = CaptureStdout([&] {
        // A result of -1 is cached like any other. Two sets and one direct query therefore cost
        // one lookup and one warning. Both sets still reach GL, which ignores location -1 without
        // an error.
        shader.setUniformFloat("u_missing", 1.0f);
        shader.setUniformFloat("u_missing", 2.0f);
        EXPECT_EQ(shader.getUniformLocation("u_missing"), -1);
    });
    EXPECT_EQ(out, LogLine("WARNING", "Shader", "Cannot find uniform location for: u_missing"));
    EXPECT_EQ(recorder.count("glGetUniformLocation"), 1u);
    EXPECT_EQ(recorder.calls({"glUniform1f"}), (std::vector<GlCall>{{"glUniform1f", -1}, {"glUniform1f", -1}}));

    // The cache is per shader: another program asks again.
    JX::Shader other(vertexSource, fragmentSource);
    // Removes the calls made while the second shader was built, leaving just the lookup to count.
    recorder.clear();
    CaptureStdout([&] { other.getUniformLocation("u_missing"); });
    EXPECT_EQ(recorder.count("glGetUniformLocation"), 1u);
}

// A uniform can be set through an EngineUniforms slot or by its name. Both ways have to find the
// same cached location, whichever comes first, so the test mixes them in both orders.
TEST_F(Shader, EngineUniformSlotsShareTheCacheByName)
{
    // The engine's uniforms, less "u_textureSource", which stays missing.
    constexpr auto engineVertex = R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
uniform mat4 u_projectionMatrix;
uniform mat4 u_modelMatrix;
void main() { gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition, 0.0, 1.0); }
)";
    constexpr auto engineFragment = R"(#version 330 core
out vec4 FragColor;
uniform sampler2D u_texture0;
uniform vec4 u_color;
void main() { FragColor = texture(u_texture0, vec2(0.5)) * u_color; }
)";
    JX::Shader shader(engineVertex, engineFragment);
    const long long program = ProgramOf(shader);
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 6.0f, 0.0f));

    // Asked of GL on the first set, by slot or by name alike, then never again.
    JXTest::GlCallRecorder recorder;
    std::string out = CaptureStdout([&] {
        // The model matrix is looked up by slot first and then reused by name and by slot: 3 + 2 +
        // 2 calls. The colour is looked up by name first, which adds one call without making the
        // program current, and its set by slot adds two. That gives 10, with the lookups at
        // indexes 1 and 7.
        JX::Detail::EngineUniforms::SetMatrix4(shader, JX::Detail::UNIFORM_MODEL_MATRIX, model);
        shader.setUniformMatrix4("u_modelMatrix", model);
        JX::Detail::EngineUniforms::SetMatrix4(shader, JX::Detail::UNIFORM_MODEL_MATRIX, model);
        shader.getUniformLocation("u_color");
        JX::Detail::EngineUniforms::SetVector4f(shader, JX::Detail::UNIFORM_COLOR, JX::Vector4<float>(1, 2, 3, 4));
    });
    EXPECT_EQ(out, "");
    const std::vector<GlCall>& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 10u);
    const long long model_location = calls[1].result;
    const long long color_location = calls[7].result;
    EXPECT_EQ(calls, (std::vector<GlCall>{{"glUseProgram", program},
                                          {"glGetUniformLocation", program},
                                          {"glUniformMatrix4fv", model_location, 1, GL_FALSE},
                                          {"glUseProgram", program},
                                          {"glUniformMatrix4fv", model_location, 1, GL_FALSE},
                                          {"glUseProgram", program},
                                          {"glUniformMatrix4fv", model_location, 1, GL_FALSE},
                                          {"glGetUniformLocation", program},
                                          {"glUseProgram", program},
                                          {"glUniform4f", color_location}}));
    EXPECT_EQ(calls[1].strings, (std::vector<std::string>{"u_modelMatrix"}));
    EXPECT_EQ(calls[7].strings, (std::vector<std::string>{"u_color"}));
    EXPECT_EQ(calls[9].floats, (std::vector<double>{1, 2, 3, 4}));
    float values[16] = {};
    glGetUniformfv(static_cast<GLuint>(program), static_cast<GLint>(model_location), values);
    EXPECT_EQ(std::vector<float>(values, values + 16),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1}));

    // A missing one warns once, whichever way it is set, and its sets go to -1.
    recorder.clear();
    out = CaptureStdout([&] {
        // The order is slot, name, slot, so the failed lookup is made by slot and has to be
        // remembered for both later sets.
        JX::Detail::EngineUniforms::SetVector4f(shader, JX::Detail::UNIFORM_TEXTURE_SOURCE,
                                                JX::Vector4<float>(0, 0, 1, 1));
        shader.setUniformVector4f("u_textureSource", JX::Vector4<float>(0, 0, 1, 1));
        JX::Detail::EngineUniforms::SetVector4f(shader, JX::Detail::UNIFORM_TEXTURE_SOURCE,
                                                JX::Vector4<float>(0, 0, 1, 1));
    });
    EXPECT_EQ(out, LogLine("WARNING", "Shader", "Cannot find uniform location for: u_textureSource"));
    EXPECT_EQ(recorder.count("glGetUniformLocation"), 1u);
    EXPECT_EQ(recorder.calls({"glUniform4f"}),
              (std::vector<GlCall>{{"glUniform4f", -1}, {"glUniform4f", -1}, {"glUniform4f", -1}}));

    // A sampler by slot: the calls of setTexture by name; slot 32 is refused the same way.
    JX::Texture texture(JX::Vector2u(2, 2), 4);
    recorder.clear();
    out = CaptureStdout([&] {
        // Slot 3 accounts for all six recorded calls; slot 32 adds a warning and nothing else. The
        // sampler is first looked up here, so the full list with the lookup applies.
        JX::Detail::EngineUniforms::SetTexture(shader, JX::Detail::UNIFORM_TEXTURE0, 3, texture);
        JX::Detail::EngineUniforms::SetTexture(shader, JX::Detail::UNIFORM_TEXTURE0, 32, texture);
    });
    EXPECT_EQ(out, LogLine("WARNING", "Shader", "Texture slot 32 is over the limit of 31!"));
    ASSERT_EQ(recorder.calls().size(), 6u);
    EXPECT_EQ(recorder.calls(), FirstTextureSetCalls(program, 3, texture.getTextureID(), recorder.calls()[4].result));
    EXPECT_EQ(recorder.calls()[4].strings, (std::vector<std::string>{"u_texture0"}));
    EXPECT_EQ(TextureOnUnit(3), texture.getTextureID());

    // A value outside the enumeration sets location -1, without asking GL or logging.
    recorder.clear();
    // GL ignores the set to location -1. What matters is that the value is never used to find a
    // cached location or a name.
    out = CaptureStdout([&] {
        JX::Detail::EngineUniforms::SetInteger(shader,
                                               static_cast<JX::Detail::EngineUniform>(JX::Detail::UNIFORM_COUNT), 1);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glUseProgram", program}, {"glUniform1i", -1, 1}}));
}

TEST_F(Shader, TextureSlotsRunFromZeroToThirtyOne)
{
    JX::Shader shader(vertexSource, fragmentSource);
    JX::Texture texture(JX::Vector2u(2, 2), 4);
    const long long program = ProgramOf(shader);
    const long long id = texture.getTextureID();

    JXTest::GlCallRecorder recorder;
    // The highest slot accepted, which becomes the enumerator GL_TEXTURE0 + 31.
    std::string out = CaptureStdout([&] { shader.setTexture("u_texture0", 31, texture); });
    EXPECT_EQ(out, "");
    const std::vector<GlCall>& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls, FirstTextureSetCalls(program, 31, id, calls[4].result));
    EXPECT_EQ(TextureOnUnit(31), static_cast<GLuint>(id));
    GLint sampler = -1;
    // The location comes from the cache filled by setTexture. The sampler holds the plain unit
    // number 31, not the GL_TEXTURE0 based value that glActiveTexture takes.
    glGetUniformiv(static_cast<GLuint>(program), shader.getUniformLocation("u_texture0"), &sampler);
    EXPECT_EQ(sampler, 31);

    // 32 is the first slot over the limit and 1000 lies far beyond it. The empty call list shows
    // that the slot is checked before the program is even made current.
    for (int slot : {32, 1000})
    {
        recorder.clear();
        out = CaptureStdout([&] { shader.setTexture("u_texture0", slot, texture); });
        EXPECT_EQ(out,
                  LogLine("WARNING", "Shader", "Texture slot " + std::to_string(slot) + " is over the limit of 31!"));
        EXPECT_TRUE(recorder.calls().empty());
    }

    // No unit lies below 0 either.
    recorder.clear();
    // A negative slot has a warning of its own. Passed on, GL_TEXTURE0 - 1 would not name a
    // texture unit.
    out = CaptureStdout([&] { shader.setTexture("u_texture0", -1, texture); });
    EXPECT_EQ(out, LogLine("WARNING", "Shader", "Texture slot -1 is negative!"));
    EXPECT_TRUE(recorder.calls().empty());

    // Only slot 31 was recorded.
    recorder.clear();
    // Shows that a refused slot leaves nothing behind: an entry for 32, 1000 or -1 would add
    // another activate and bind pair here.
    shader.setupForDraw();
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glUseProgram", program},
                                                     {"glActiveTexture", GL_TEXTURE0 + 31},
                                                     {"glBindTexture", GL_TEXTURE_2D, id}}));
}

TEST_F(Shader, SetupForDrawRebindsTheLatestTextureOfEveryUnit)
{
    JX::Shader shader(vertexSource, fragmentSource);
    const long long program = ProgramOf(shader);
    JX::Texture first(JX::Vector2u(1, 1), 4);
    JX::Texture second(JX::Vector2u(1, 1), 4);
    JX::Texture third(JX::Vector2u(1, 1), 4);

    JXTest::GlCallRecorder recorder;
    shader.setupForDraw();
    // With no texture set so far, a draw needs nothing but the program.
    EXPECT_EQ(recorder.calls(), (std::vector<GlCall>{{"glUseProgram", program}}));

    shader.setTexture("u_texture0", 0, first);
    shader.setTexture("u_texture0", 0, second);
    // The same sampler name moves from unit 0 to unit 3, yet unit 0 keeps its entry. Textures are
    // remembered by unit and not by sampler, so a later set replaces an earlier one only on the
    // same unit, as second did with first.
    shader.setTexture("u_texture0", 3, third);
    // Something else takes the units meanwhile.
    glActiveTexture(GL_TEXTURE0);
    // These binds go to GL directly, behind the shader's back. Unit 0 is now empty and unit 3
    // holds the wrong texture, so the checks below pass only if setupForDraw really binds again.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, first.getTextureID());

    recorder.clear();
    shader.setupForDraw();
    const std::vector<GlCall>& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], GlCall("glUseProgram", program));
    // Each unit once, in the table's order.
    std::vector<std::vector<GlCall>> pairs = {{calls[1], calls[2]}, {calls[3], calls[4]}};
    // The test does not rely on the order in which the units are visited, so the pairs are sorted
    // by the unit enumerator. Within a pair the order does matter: the unit must be active before
    // the bind.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return a[0].args.at(0) < b[0].args.at(0); });
    EXPECT_EQ(pairs[0], (std::vector<GlCall>{{"glActiveTexture", GL_TEXTURE0},
                                             {"glBindTexture", GL_TEXTURE_2D, second.getTextureID()}}));
    EXPECT_EQ(pairs[1], (std::vector<GlCall>{{"glActiveTexture", GL_TEXTURE0 + 3},
                                             {"glBindTexture", GL_TEXTURE_2D, third.getTextureID()}}));
    EXPECT_EQ(TextureOnUnit(0), second.getTextureID());
    EXPECT_EQ(TextureOnUnit(3), third.getTextureID());
    // Leaves unit 0 active again, which setupForDraw and the direct calls above may have changed.
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(Shader, SetRenderTexturePutsTheColourTextureOnAUnit)
{
    JX::Shader shader(vertexSource, fragmentSource);
    JX::RenderTexture target(JX::Vector2u(4, 4));
    const long long program = ProgramOf(shader);
    // A render texture is recorded under the id of its colour texture, so the expected calls are
    // the same as those for a plain texture.
    const long long id = target.getColorTexture()->getTextureID();

    JXTest::GlCallRecorder recorder;
    std::string out = CaptureStdout([&] { shader.setRenderTexture("u_texture0", 2, target); });
    EXPECT_EQ(out, "");
    const std::vector<GlCall>& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls, FirstTextureSetCalls(program, 2, id, calls[4].result));

    recorder.clear();
    out = CaptureStdout([&] { shader.setRenderTexture("u_texture0", 32, target); });
    EXPECT_EQ(out, LogLine("WARNING", "Shader", "Texture slot 32 is over the limit of 31!"));
    EXPECT_TRUE(recorder.calls().empty());

    // The refused slot 32 must not have displaced or joined the entry for unit 2, so a single pair
    // is expected. The filter leaves out the glUseProgram that comes with it.
    shader.setupForDraw();
    EXPECT_EQ(recorder.calls({"glActiveTexture", "glBindTexture"}),
              (std::vector<GlCall>{{"glActiveTexture", GL_TEXTURE0 + 2}, {"glBindTexture", GL_TEXTURE_2D, id}}));
}

TEST_F(Shader, BindAndUnbindMakeTheProgramCurrentOrNone)
{
    JX::Shader shader(vertexSource, fragmentSource);
    JX::Shader other(vertexSource, fragmentSource);
    const GLuint program = ProgramOf(shader);
    const auto current = [] {
        // Starts at -1, so a query that wrote nothing could not pass for program 0.
        GLint bound = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
        return static_cast<GLuint>(bound);
    };

    other.bind();
    // Makes sure the two programs differ and the first is not current; otherwise the bind that
    // follows would prove nothing.
    ASSERT_NE(current(), program);
    shader.bind();
    EXPECT_EQ(current(), program);
    // Every bind reaches GL: nothing remembers what was current.
    glUseProgram(0);
    // A shader that remembered being bound would skip this call and leave program 0 current.
    shader.bind();
    EXPECT_EQ(current(), program);
    shader.unbind();
    EXPECT_EQ(current(), 0u);

    // Released, it has no program left: binding it makes none current, not its old name nor another.
    shader.bind();
    // Bound just before, so the old program is current when it is released. The output of unlink
    // is captured only to keep it off the console and is not checked.
    JXTest::CaptureStdout([&] { shader.unlink(); });
    shader.bind();
    EXPECT_EQ(current(), 0u);
}
