// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// isValid() on the GPU objects whose construction can fail, for each way it can fail. The log
// lines and GL calls of these failures are the business of each class's own tests; here only
// the answer is checked, and that asking it changes nothing.
#include "Core/FileSystem.h"
#include "Core/Image.h"
#include "OpenGL/Canvas.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"

#include "ChildProcess.h"
#include "GlSupport.h"
#include "ImageFiles.h"
#include "StdoutCapture.h"

#include <glad/gl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

using JXTest::CaptureStdout;

namespace
{
    class FailureQuery : public JXTest::GlTest
    {
    };

    constexpr auto vertexSource = R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
void main() { gl_Position = vec4(vertexPosition, 0.0, 1.0); }
)";

    constexpr auto fragmentSource = R"(#version 330 core
out vec4 FragColor;
void main() { FragColor = vec4(1.0); }
)";

    // A missing semicolon.
    constexpr auto brokenSource = R"(#version 330 core
out vec4 FragColor;
void main() { FragColor = vec4(1.0) }
)";

    // Compiles, but without a main() the program does not link.
    constexpr auto unlinkableFragmentSource = R"(#version 330 core
out vec4 FragColor;
void helper() { FragColor = vec4(1.0); }
)";

    // A file next to the test program, named after the process, removed at the end of the test.
    struct NearbyFile
    {
        NearbyFile(const std::string& suffix, const std::string& contents)
            : name("jx_failure_query_" + std::to_string(getpid()) + suffix),
              file(JX::FileSystem::GetWorkingDirectory() + name)
        {
            JXTest::WriteWholeFile(file.path(), contents);
        }

        std::string name;
        JXTest::ScopedFile file;
    };

    // Like NearbyFile, written as a PNG of `channels` channels.
    struct NearbyPng
    {
        explicit NearbyPng(int channels)
            : name("jx_failure_query_" + std::to_string(getpid()) + "_" + std::to_string(channels) + ".png"),
              file(JX::FileSystem::GetWorkingDirectory() + name)
        {
            EXPECT_TRUE(
                JXTest::WritePng(file.path(), 2, 2, channels, std::vector<unsigned char>(2 * 2 * channels, 90)));
        }

        std::string name;
        JXTest::ScopedFile file;
    };

    // The answer, read while recording GL calls: only the texture's size limit may be asked.
    bool AskQuietly(const std::function<bool()>& ask)
    {
        JXTest::GlCallRecorder recorder;
        bool answer = false;
        const std::string out = CaptureStdout([&] { answer = ask(); });
        EXPECT_EQ(out, "");
        for (const JXTest::GlCall& call : recorder.calls())
            EXPECT_EQ(call.name, "glGetIntegerv");
        return answer;
    }
}

// Mixing a source and a path can only be a slip: neither overload takes it.
static_assert(std::is_constructible_v<JX::Shader, const char*, const char*>);
static_assert(std::is_constructible_v<JX::Shader, std::string, std::string>);
static_assert(std::is_constructible_v<JX::Shader, const char (&)[4], const char (&)[4]>);
static_assert(!std::is_constructible_v<JX::Shader, const char*, std::string>);
static_assert(!std::is_constructible_v<JX::Shader, std::string, const char*>);
static_assert(!std::is_constructible_v<JX::Shader, std::string, const char (&)[4]>);

// The library's shader factory refuses the same mix.
template <typename Vertex, typename Fragment, typename = void>
constexpr bool CanCreateShader = false;
template <typename Vertex, typename Fragment>
constexpr bool CanCreateShader<
    Vertex, Fragment,
    std::void_t<decltype(JX::ObjectLibrary::CreateShader("", std::declval<Vertex>(), std::declval<Fragment>()))>> =
    true;
static_assert(CanCreateShader<const char*, const char*>);
static_assert(CanCreateShader<std::string, std::string>);
static_assert(!CanCreateShader<const char*, std::string>);
static_assert(!CanCreateShader<std::string, const char*>);

TEST_F(FailureQuery, ShaderIsValidOnlyWhenItsProgramLinked)
{
    const NearbyFile vertexFile(".vert", vertexSource);
    const NearbyFile fragmentFile(".frag", fragmentSource);
    const std::string missing = "jx_failure_query_missing.vert";

    struct Case
    {
        const char* what;
        std::function<JX::Shader*()> make;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"sources", [] { return new JX::Shader(vertexSource, fragmentSource); }, true},
        {"bad fragment source", [] { return new JX::Shader(vertexSource, brokenSource); }, false},
        {"bad vertex source", [] { return new JX::Shader(brokenSource, fragmentSource); }, false},
        {"link failure", [] { return new JX::Shader(vertexSource, unlinkableFragmentSource); }, false},
        {"files", [&] { return new JX::Shader(vertexFile.name, fragmentFile.name); }, true},
        {"missing vertex file", [&] { return new JX::Shader(missing, fragmentFile.name); }, false},
        {"missing fragment file", [&] { return new JX::Shader(vertexFile.name, missing); }, false},
        // The slip the two constructors invite: paths as C strings are compiled as GLSL.
        {"paths given as sources", [&] { return new JX::Shader(vertexFile.name.c_str(), fragmentFile.name.c_str()); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        JX::Shader* shader = nullptr;
        CaptureStdout([&] { shader = c.make(); });
        EXPECT_EQ(AskQuietly([&] { return shader->isValid(); }), c.valid);
        // Still live either way: the answer is about the program, not the object.
        EXPECT_TRUE(shader->isLinked());
        delete shader;
    }
}

TEST_F(FailureQuery, ShaderAnswersForItsLatestLink)
{
    JX::Shader shader(vertexSource, fragmentSource);
    ASSERT_TRUE(shader.isValid());

    // A stage compiled again counts only once linked.
    CaptureStdout([&] { shader.compileShader(JX::Shader::SHADER_FRAGMENT, brokenSource); });
    EXPECT_TRUE(shader.isValid());
    CaptureStdout([&] { shader.linkShader(); });
    EXPECT_FALSE(shader.isValid());

    shader.compileShader(JX::Shader::SHADER_FRAGMENT, fragmentSource);
    shader.linkShader();
    EXPECT_TRUE(shader.isValid());
}

TEST_F(FailureQuery, TextureIsValidOnlyWithAcceptedStorage)
{
    const NearbyPng rgb(3);
    const NearbyPng greyAlpha(2);
    const NearbyFile notAPicture(".png", "this is not a picture");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const unsigned tooLarge = static_cast<unsigned>(largest) + 1;

    struct Case
    {
        const char* what;
        std::function<JX::Texture*()> make;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"no storage yet", [] { return new JX::Texture(); }, false},
        {"sized", [] { return new JX::Texture(JX::Vector2u(4, 2), 4); }, true},
        {"sized, one texel", [] { return new JX::Texture(JX::Vector2u(1, 1), 4); }, true},
        {"sized, one row", [] { return new JX::Texture(JX::Vector2u(5, 1), 3); }, true},
        {"sized, one column", [] { return new JX::Texture(JX::Vector2u(1, 5), 1); }, true},
        {"sized, refused channel count", [] { return new JX::Texture(JX::Vector2u(4, 2), 2); }, false},
        {"sized, empty", [] { return new JX::Texture(JX::Vector2u(0, 0), 4); }, false},
        {"sized, over the GL limit", [=] { return new JX::Texture(JX::Vector2u(tooLarge, 1), 4); }, false},
        {"one-channel image",
         [] {
             std::vector<unsigned char> pixels(4, 7);
             JX::Image image(pixels, 2, 2, 1);
             return new JX::Texture(image);
         },
         true},
        {"two-channel image, refused channel count",
         [] {
             std::vector<unsigned char> pixels(8, 7);
             JX::Image image(pixels, 2, 2, 2);
             return new JX::Texture(image);
         },
         false},
        {"file", [&] { return new JX::Texture(rgb.name); }, true},
        {"missing file", [] { return new JX::Texture(std::string("jx_failure_query_missing.png")); }, false},
        {"refused image", [&] { return new JX::Texture(notAPicture.name); }, false},
        {"grey + alpha file, refused channel count", [&] { return new JX::Texture(greyAlpha.name); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        JX::Texture* texture = nullptr;
        CaptureStdout([&] { texture = c.make(); });
        // Oversized storage is refused by GL with an error only; the next test must not see it.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        EXPECT_EQ(AskQuietly([&] { return texture->isValid(); }), c.valid);
        delete texture;
    }
}

TEST_F(FailureQuery, TextureAnswersForItsLatestUpload)
{
    JX::Texture texture(JX::Vector2u(2, 2), 4);
    ASSERT_TRUE(texture.isValid());
    std::vector<unsigned char> pixels(2 * 2 * 2, 0);
    CaptureStdout([&] { texture.uploadTextureData(pixels.data(), 2, 2, 2); });
    EXPECT_FALSE(texture.isValid());
    texture.uploadTextureData(nullptr, 2, 2, 3);
    EXPECT_TRUE(texture.isValid());
}

// Released and linked again, a texture has a new name and no storage until its next upload.
TEST_F(FailureQuery, TextureLinkedAgainIsValidOnlyAfterAnUpload)
{
    JX::Texture texture(JX::Vector2u(2, 2), 4);
    ASSERT_TRUE(texture.isValid());
    CaptureStdout([&] {
        texture.unlink();
        texture.link();
    });
    ASSERT_TRUE(texture.isLinked());
    EXPECT_FALSE(AskQuietly([&] { return texture.isValid(); }));
    texture.uploadTextureData(nullptr, 2, 2, 4);
    EXPECT_TRUE(texture.isValid());
}

TEST_F(FailureQuery, RenderTargetsAreValidWithAColourTextureOfSomeSize)
{
    JX::RenderTexture target(JX::Vector2u(8, 4));
    JX::Canvas canvas(JX::Vector2u(8, 4));
    EXPECT_TRUE(AskQuietly([&] { return target.isValid(); }));
    EXPECT_TRUE(AskQuietly([&] { return canvas.isValid(); }));

    JX::RenderTexture empty(JX::Vector2u(0, 4));
    EXPECT_FALSE(AskQuietly([&] { return empty.isValid(); }));
}

TEST_F(FailureQuery, NothingIsValidAfterTheChainsTeardown)
{
    auto shader = std::make_unique<JX::Shader>(vertexSource, fragmentSource);
    auto texture = std::make_unique<JX::Texture>(JX::Vector2u(2, 2), 4);
    auto target = std::make_unique<JX::RenderTexture>(JX::Vector2u(2, 2));
    ASSERT_TRUE(shader->isValid() && texture->isValid() && target->isValid());

    CaptureStdout([] { JX::ObjectChain::TearDown(); });
    JXTest::GlCallRecorder recorder;
    EXPECT_FALSE(shader->isValid());
    EXPECT_FALSE(texture->isValid());
    EXPECT_FALSE(target->isValid());
    // Released objects answer without asking GL.
    EXPECT_TRUE(recorder.calls().empty());
}
