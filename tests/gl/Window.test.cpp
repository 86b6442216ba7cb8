// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Window.h"

#include "Core/Image.h"
#include "Core/InputManager.h"
#include "OpenGL/Canvas.h"
#include "OpenGL/Context.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"
#include "GlSupport.h"
#include "StdoutCapture.h"
#include "ValuePrinters.h"
#include "WindowSupport.h"
#include "XInput.h"
#include "XWindow.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <type_traits>
#include <iterator>
#include <utility>
#include <vector>

using JX::Color;
using JX::Rectanglei;
using JX::Vector2f;
using JX::Vector2i;
using JX::Vector2u;
using JXTest::ExpectRectangle;
using JXTest::FilledBox;
using JXTest::FindPixels;
using JXTest::Pixel;
using JXTest::PixelBox;
using JXTest::ResizeAndWait;
using JXTest::WindowAccess;

// Deleting the window shuts the engine down, so a second copy would do so again.
static_assert(!std::is_copy_constructible_v<JX::Window>);

namespace
{
    // The fixture's window is 512 x 256 over a coordinate space of 64 x 32, as the first test
    // checks. One unit is therefore 8 buffer pixels, the factor behind the pixel boxes below.
    class Window : public JXTest::EngineWindowTest
    {
    };

    const Pixel Black(0, 0, 0);
    // What setClearColor(128) leaves in the display buffer; different from black, so the buffer
    // can be told from the bars.
    const Pixel Grey(128, 128, 128);
    const Pixel White(255, 255, 255);

    // Passes the texture's red channel only, so a frame presented with it is easy to tell.
    constexpr const char* RedVertexSource = R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
layout (location = 1) in vec2 textureCoordinate;
uniform mat4 u_projectionMatrix;
uniform mat4 u_modelMatrix;
uniform vec4 u_textureSource;
out vec2 TexCoord;
void main() {
    gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition, 0.0, 1.0);
    TexCoord = textureCoordinate * u_textureSource.zw + u_textureSource.xy;
}
)";
    // Green and blue are dropped: a white frame comes out as (255, 0, 0), which the default shader
    // would not produce.
    constexpr const char* RedFragmentSource = R"(#version 330 core
in vec2 TexCoord;
out vec4 FragColor;
uniform sampler2D u_texture0;
uniform vec4 u_color;
void main() { FragColor = vec4(texture(u_texture0, TexCoord).r, 0.0, 0.0, 1.0) * u_color; }
)";

    // A screen shader that counts its deletions.
    class CountingShader : public JX::Shader
    {
    public:
        CountingShader() : JX::Shader(RedVertexSource, RedFragmentSource) {}
        // Counting here tells a deletion from a mere unlink without touching an object that may be
        // gone.
        ~CountingShader() override { ++Deleted; }

        // Shared by all instances and kept between tests, so a test that compares it must set it
        // to 0 first.
        static inline int Deleted = 0;
    };
}

TEST_F(Window, CreationBringsTheEngineUp)
{
    EXPECT_EQ(JX::Window::GetInstance(), m_Window);
    EXPECT_TRUE(JX::Context::GetIsInitialized());
    EXPECT_TRUE(JX::ObjectChain::GetIsInitialized());
    EXPECT_NE(JX::ObjectLibrary::DefaultVertexArray, nullptr);
    EXPECT_NE(JX::InputManager::GetWindowHandle(), nullptr);
    EXPECT_EQ(m_Window->getScreenShader(), JX::ObjectLibrary::DefaultTexturedShader);
    EXPECT_EQ(m_Window->getClearColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(m_Window->getSize(), Vector2i(512, 256));
    ExpectRectangle(m_Window->getViewportRect(), Rectanglei(0, 0, 512, 256));
    EXPECT_EQ(m_Window->getCoordinateScale(), Vector2f(64.0f, 32.0f));
    EXPECT_FALSE(m_Window->getShouldClose());

    // One number sets all three colour channels and leaves alpha at 255.
    m_Window->setClearColor(128);
    EXPECT_EQ(m_Window->getClearColor(), Color(128, 128, 128, 255));
    m_Window->setClearColor(Color(1, 2, 3, 4));
    EXPECT_EQ(m_Window->getClearColor(), Color(1, 2, 3, 4));
    m_Window->setShouldClose(true);
    EXPECT_TRUE(m_Window->getShouldClose());
}

TEST_F(Window, SecondCreateWindowReturnsTheSameWindow)
{
    JX::Window* again = nullptr;
    const std::string output = JXTest::CaptureStdout([&] {
        JX::Window*& reference = JX::Window::CreateWindow("Other", Vector2u(100, 100), false);
        // The addresses of the references are compared, not the pointers in them: CreateWindow
        // hands out the very variable that holds the instance.
        EXPECT_EQ(&reference, &JX::Window::GetInstance());
        again = reference;
    });
    EXPECT_EQ(again, m_Window);
    // The second request is ignored silently, its title, size and ratio flag included.
    EXPECT_EQ(output, "");
    EXPECT_EQ(m_Window->getSize(), Vector2i(512, 256));
    ExpectRectangle(m_Window->getViewportRect(), Rectanglei(0, 0, 512, 256));
    EXPECT_EQ(m_Window->getCoordinateScale(), Vector2f(64.0f, 32.0f));
}

TEST_F(Window, ViewportKeepsTheAspectRatio)
{
    struct Case
    {
        int width;
        int height;
        Rectanglei expected;
    };
    // The ratio to keep is 512 / 256 = 2. At 1000 x 256 the height limits the picture to 512
    // columns, leaving (1000 - 512) / 2 = 244 on each side. At 511 x 256 the width limits it: 511
    // / 2 gives 255 rows, and the one spare row halves to 0. The 0 x 0 case must come through
    // without a division by zero.
    const Case cases[] = {
        {1000, 256, Rectanglei(244, 0, 512, 256)}, // bars left and right
        {1001, 256, Rectanglei(244, 0, 512, 256)}, // the odd column goes to the right bar
        {512, 300, Rectanglei(0, 22, 512, 256)},   // bars top and bottom
        {512, 301, Rectanglei(0, 22, 512, 256)},   // half of 45 truncates to 22
        {1024, 512, Rectanglei(0, 0, 1024, 512)},  // equal ratio: no bars
        {511, 256, Rectanglei(0, 0, 511, 255)},    // 511 / 2 truncates
        {0, 0, Rectanglei(0, 0, 0, 0)},            // iconified: nothing to show
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        // Called directly, with no real resize, so that sizes such as 0 x 0 can be tried as well.
        WindowAccess::CalculateViewDestination(*m_Window, c.width, c.height);
        ExpectRectangle(m_Window->getViewportRect(), c.expected);
    }
}

TEST_F(Window, RealResizesUpdateTheViewport)
{
    struct Case
    {
        Vector2i size;
        Rectanglei expected;
    };
    const Case cases[] = {
        {{1000, 256}, Rectanglei(244, 0, 512, 256)}, {{512, 300}, Rectanglei(0, 22, 512, 256)},
        {{512, 301}, Rectanglei(0, 22, 512, 256)},   {{1024, 512}, Rectanglei(0, 0, 1024, 512)},
        {{512, 256}, Rectanglei(0, 0, 512, 256)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.size.x << " x " << c.size.y);
        // A real resize arrives through window events, so the expected rectangle is waited for
        // instead of being read at once.
        EXPECT_TRUE(ResizeAndWait(*m_Window, c.size, c.expected));
        ExpectRectangle(m_Window->getViewportRect(), c.expected);
    }
}

TEST(WindowKeepOff, ViewportFillsTheWindow)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    JXTest::AvoidFocusForNextWindow();
    // The last argument turns the fixed ratio off, so the viewport takes whatever size the window
    // has, without bars.
    JX::Window* window = JX::Window::CreateWindow("Test", Vector2u(800, 600), false);
    ASSERT_NE(window, nullptr);
    JXTest::KeepGlLibrariesLoaded();
    ExpectRectangle(window->getViewportRect(), Rectanglei(0, 0, 800, 600));
    // The form without a coordinate scale uses the window size, so one unit is one pixel here.
    EXPECT_EQ(window->getCoordinateScale(), Vector2f(800.0f, 600.0f));

    EXPECT_TRUE(ResizeAndWait(*window, Vector2i(1000, 256), Rectanglei(0, 0, 1000, 256)));
    ExpectRectangle(window->getViewportRect(), Rectanglei(0, 0, 1000, 256));
    WindowAccess::CalculateViewDestination(*window, 300, 700);
    ExpectRectangle(window->getViewportRect(), Rectanglei(0, 0, 300, 700));
    // CreateWindow returns a living window instead of making a new one, so a leftover would be
    // handed to the next test in this process.
    delete window;
}

// A ratio no float holds exactly: a framebuffer of just that ratio, or a pixel wider or taller
// than one, still gets the buffer's ratio in whole rows and columns.
TEST(WindowResolution, ViewportOfTheBuffersOwnRatioFillsTheFramebuffer)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    JXTest::AvoidFocusForNextWindow();
    JX::Window* window = JX::Window::CreateWindow("Test", Vector2u(304, 472), Vector2u(38, 59), true);
    ASSERT_NE(window, nullptr);
    JXTest::KeepGlLibrariesLoaded();
    ExpectRectangle(window->getViewportRect(), Rectanglei(0, 0, 304, 472));

    struct Case
    {
        int width;
        int height;
        Rectanglei expected;
    };
    const Case cases[] = {
        {608, 944, Rectanglei(0, 0, 608, 944)}, {305, 472, Rectanglei(0, 0, 304, 472)},
        {304, 473, Rectanglei(0, 0, 304, 472)}, {306, 472, Rectanglei(1, 0, 304, 472)},
        {38, 59, Rectanglei(0, 0, 38, 59)},     {37, 59, Rectanglei(0, 1, 37, 57)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        WindowAccess::CalculateViewDestination(*window, c.width, c.height);
        ExpectRectangle(window->getViewportRect(), c.expected);
    }
    delete window;
}

TEST(WindowResolution, SmallBufferIsScaledUpToTheViewport)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    JXTest::AvoidFocusForNextWindow();
    // The four-argument form: the coordinate space follows the window size, not the resolution.
    JX::Window* window = JX::Window::CreateWindow("Test", Vector2u(512, 256), Vector2u(64, 32), true);
    ASSERT_NE(window, nullptr);
    JXTest::KeepGlLibrariesLoaded();
    ExpectRectangle(window->getViewportRect(), Rectanglei(0, 0, 512, 256));
    EXPECT_EQ(window->getCoordinateScale(), Vector2f(512.0f, 256.0f));

    // 10 x 10 units cover one pixel centre of a 64 x 32 buffer (one pixel is 8 units), which
    // the window shows as 8 x 8 pixels. A 512 x 256 buffer would show 10 x 10.
    window->beginFrame();
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    // Pixel centres of the small buffer lie at 4, 12, ... units. A quad from 0 to 10 covers the
    // first alone, and that pixel becomes window pixels 0 to 7.
    quad.size = Vector2f(10.0f, 10.0f);
    window->draw(quad);
    EXPECT_EQ(FindPixels(JXTest::PresentAndRead(*window), White), FilledBox(0, 0, 7, 7));
    delete window;
}

TEST_F(Window, PresentedFrameIsLetterboxedWithBlackBars)
{
    struct Case
    {
        Vector2i size;
        PixelBox buffer; // where the display buffer is shown
        PixelBox quad;   // the unit quad at (0, 0): one 8 x 8 block of the 512 x 256 buffer
    };
    const Case cases[] = {
        {{512, 300}, FilledBox(0, 22, 511, 277), FilledBox(0, 22, 7, 29)},
        {{1000, 256}, FilledBox(244, 0, 755, 255), FilledBox(244, 0, 251, 7)},
        {{1024, 512}, FilledBox(0, 0, 1023, 511), FilledBox(0, 0, 15, 15)},
    };
    // Bars stay black whatever the clear colour.
    m_Window->setClearColor(128);
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.size.x << " x " << c.size.y);
        ASSERT_TRUE(ResizeAndWait(*m_Window, c.size,
                                  Rectanglei(c.buffer.minX, c.buffer.minY, c.buffer.maxX - c.buffer.minX + 1,
                                             c.buffer.maxY - c.buffer.minY + 1)));
        // The software rasteriser takes a new window size at a swap: the first frame after a
        // resize may still be drawn at the old size, so the second one is read.
        m_Window->update();
        m_Window->beginFrame();
        m_Window->endFrame();
        m_Window->beginFrame();
        m_Window->draw(quad);
        const JXTest::PixelBuffer frame = JXTest::PresentAndRead(*m_Window);
        EXPECT_EQ(FindPixels(frame, White), c.quad);
        EXPECT_EQ(FindPixels(frame, [](const Pixel& p) { return p == Grey || p == White; }), c.buffer);
        EXPECT_EQ(FindPixels(frame, Black).count, c.size.x * c.size.y - c.buffer.count);

        // Presentation leaves the default framebuffer bound with the window's viewport.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(Rectanglei(viewport[0], viewport[1], viewport[2], viewport[3]).size, c.size);
        GLint framebuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(framebuffer, 0);
    }
}

// What a window manager and a screenshot see of the window's title, iconify and restore.
TEST_F(Window, TitleIconifyAndRestoreReachTheWindowSystem)
{
    GLFWwindow* handle = JX::InputManager::GetWindowHandle();
    const unsigned long window = JXTest::X11Window(handle);
    JXTest::XInput input;
    ASSERT_TRUE(input.isOpen());
    m_Window->setTitle("JX window title test");
    EXPECT_EQ(input.findWindow("JX window title test"), window) << "the window does not carry the new title";

    ASSERT_TRUE(JXTest::PumpUntil([&] { return JXTest::IsShown(window); }));
    JXTest::WindowManagerStandIn manager(window);
    ASSERT_TRUE(manager.isOpen());
    m_Window->iconify();
    ASSERT_TRUE(manager.iconifyWhenAsked()) << "the window manager was not asked to iconify the window";
    EXPECT_TRUE(JXTest::PumpUntil([&] { return glfwGetWindowAttrib(handle, GLFW_ICONIFIED) == GLFW_TRUE; }));
    EXPECT_FALSE(JXTest::IsShown(window));

    m_Window->restore();
    EXPECT_TRUE(JXTest::PumpUntil([&] { return JXTest::IsShown(window); })) << "the window stayed iconified";
}

namespace
{
    // An image of `channels` bytes a pixel whose bytes, rows from the top, count up from `first`,
    // with what a window's icon should show of it (0xAARRGGBB, rows from the top).
    struct IconCase
    {
        unsigned int width;
        unsigned int height;
        int channels;
        unsigned char first;

        std::vector<unsigned char> bytes() const
        {
            std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * channels);
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<unsigned char>(first + i);
            return bytes;
        }

        JX::Image image() const { return JX::Image(bytes(), width, height, channels); }

        std::vector<std::uint32_t> shown() const
        {
            const std::vector<unsigned char> b = bytes();
            std::vector<std::uint32_t> pixels;
            for (std::size_t p = 0; p < static_cast<std::size_t>(width) * height; ++p)
            {
                const unsigned char* px = &b[p * channels];
                std::uint32_t r = px[0], g = px[0], bl = px[0], a = 255; // grey
                if (channels == 2)
                    g = px[1], bl = 0; // read as red and green
                if (channels >= 3)
                    g = px[1], bl = px[2];
                if (channels == 4)
                    a = px[3];
                pixels.push_back(a << 24 | r << 16 | g << 8 | bl);
            }
            return pixels;
        }
    };

    // Pumps the window's events until its icon, as the X server has it, has `count` pictures.
    std::vector<JXTest::WindowIcon> IconsOnceThereAre(unsigned long window, std::size_t count)
    {
        std::vector<JXTest::WindowIcon> icons;
        JXTest::PumpUntil([&] {
            icons = JXTest::ReadIcons(window);
            return icons.size() == count;
        });
        return icons;
    }
}

// Several sizes reach the X server in the order given, each row from the top and its channels
// as getPixel reads them; an empty list takes the icon away again.
TEST_F(Window, SetIconGivesTheWindowSystemEverySize)
{
    const unsigned long window = JXTest::X11Window(JX::InputManager::GetWindowHandle());
    const IconCase cases[] = {
        {16, 16, 4, 0}, // with alpha
        {5, 3, 3, 7},   // not square, odd rows
        {2, 4, 1, 100}, // grey
        {3, 2, 2, 50},  // red and green
    };
    std::vector<JX::Image> images;
    for (const IconCase& c : cases)
        images.push_back(c.image());

    EXPECT_EQ(JXTest::CaptureStdout([&] { m_Window->setIcon(images); }), "");
    const std::vector<JXTest::WindowIcon> icons = IconsOnceThereAre(window, std::size(cases));
    ASSERT_EQ(icons.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[i].width, static_cast<int>(cases[i].width));
        EXPECT_EQ(icons[i].height, static_cast<int>(cases[i].height));
        EXPECT_EQ(icons[i].pixels, cases[i].shown());
    }

    // One image alone.
    m_Window->setIcon(cases[1].image());
    const std::vector<JXTest::WindowIcon> single = IconsOnceThereAre(window, 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].pixels, cases[1].shown());

    EXPECT_EQ(JXTest::CaptureStdout([&] { m_Window->setIcon(std::vector<JX::Image>{}); }), "");
    EXPECT_TRUE(IconsOnceThereAre(window, 0).empty()) << "the icon stayed";
}

// What setIcon refuses leaves the icon as it was, after one warning.
TEST_F(Window, SetIconRefusesEmptyImagesAndOversizedIcons)
{
    const unsigned long window = JXTest::X11Window(JX::InputManager::GetWindowHandle());
    const IconCase kept{4, 4, 3, 1};
    m_Window->setIcon(kept.image());
    ASSERT_EQ(IconsOnceThereAre(window, 1).size(), 1u);

    std::vector<unsigned char> grey(1024 * 1024, 9);
    const JX::Image largest(grey, 1024, 1024, 1);
    struct Refused
    {
        const char* what;
        std::vector<JX::Image> images;
        std::string warning;
    };
    const Refused rows[] = {
        {"an empty image", {JX::Image()}, "Icon not set: image 0 is not valid"},
        {"an empty image after a good one", {kept.image(), JX::Image()}, "Icon not set: image 1 is not valid"},
        {"an image of no size",
         {JX::Image(std::vector<unsigned char>{}, 0, 4, 3)},
         "Icon not set: image 0 is not valid"},
        {"one pixel too many in all",
         {largest, JX::Image(std::vector<unsigned char>{1}, 1, 1, 1)},
         "Icon not set: more than 1048576 pixels in all"},
    };
    for (const Refused& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(JXTest::CaptureStdout([&] { m_Window->setIcon(row.images); }),
                  JXTest::LogLine("WARNING", "Window", row.warning));
        glfwPollEvents();
        const std::vector<JXTest::WindowIcon> icons = JXTest::ReadIcons(window);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].pixels, kept.shown());
    }

    // The largest icon taken whole.
    EXPECT_EQ(JXTest::CaptureStdout([&] { m_Window->setIcon(largest); }), "");
    const std::vector<JXTest::WindowIcon> icons = IconsOnceThereAre(window, 1);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].width, 1024);
    EXPECT_EQ(icons[0].pixels, std::vector<std::uint32_t>(1024 * 1024, 0xFF090909u));
}

// The application id given before the window is created is its X class, both names of
// WM_CLASS; without one GLFW names the class after the title.
TEST(WindowApplicationId, IsTheClassOfWindowsCreatedAfterwards)
{
    ASSERT_TRUE(JXTest::HasDisplay()) << JXTest::NoDisplayMessage;
    struct Row
    {
        std::string id;
        std::pair<std::string, std::string> expected;
    };
    const Row rows[] = {
        {"org.example.Test", {"org.example.Test", "org.example.Test"}},
        {"", {"Application id test", "Application id test"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        JX::Window::SetApplicationId(row.id);
        EXPECT_EQ(JX::Window::GetApplicationId(), row.id);
        JXTest::AvoidFocusForNextWindow();
        JX::Window* window = nullptr;
        JXTest::CaptureStdout(
            [&] { window = JX::Window::CreateWindow("Application id test", Vector2u(64, 32), false); });
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(JXTest::ReadClass(JXTest::X11Window(JX::InputManager::GetWindowHandle())), row.expected);
        JXTest::CaptureStdout([&] { delete window; });
    }
}

// The display buffer is on texture unit 0 while the screen shader draws: a shader that samples
// unit 0 by another name shows the frame, not what was bound there before.
TEST_F(Window, ScreenShadersFindTheFrameOnTextureUnitZero)
{
    constexpr const char* UnitZeroFragmentSource = R"(#version 330 core
in vec2 TexCoord;
out vec4 FragColor;
uniform sampler2D u_unitZero;
void main() { FragColor = texture(u_unitZero, TexCoord); }
)";
    m_Window->setScreenShader(new JX::Shader(RedVertexSource, UnitZeroFragmentSource));
    JX::Texture green(Vector2u(1, 1), 4);
    unsigned char greenTexel[4] = {0, 255, 0, 255};
    green.uploadTextureData(greenTexel, 1, 1, 4);
    glActiveTexture(GL_TEXTURE0);
    JX::Context::BindTexture2D(green.getTextureID());

    m_Window->setClearColor(255);
    m_Window->beginFrame();
    JXTest::PixelBuffer frame;
    // The shader has no u_texture0 nor u_color to set: the warnings about them are not the point.
    JXTest::CaptureStdout([&] { frame = JXTest::PresentAndRead(*m_Window); });
    EXPECT_EQ(FindPixels(frame, White), FilledBox(0, 0, 511, 255));
}

TEST_F(Window, CameraAndDrawsForwardToTheDisplayBuffer)
{
    m_Window->setOffset(Vector2f(1.0f, 0.0f));
    m_Window->addOffset(Vector2f(1.0f, 2.0f));
    EXPECT_EQ(m_Window->getOffset(), Vector2f(2.0f, 2.0f));
    m_Window->setScale(1.5f);
    EXPECT_EQ(m_Window->getScale(), 1.5f);
    m_Window->setScaleCenter(Vector2f(0.0f, 0.0f));
    EXPECT_EQ(m_Window->getScaleCenter(), Vector2f(0.0f, 0.0f));
    // Scale and coordinate scale go back to their starting values, since the pixel boxes below
    // count on 8 pixels per unit. The offset (2, 2) stays on purpose.
    m_Window->setScale(1.0f);
    m_Window->setCoordinateScale(Vector2f(128.0f, 64.0f));
    EXPECT_EQ(m_Window->getCoordinateScale(), Vector2f(128.0f, 64.0f));
    m_Window->setCoordinateScale(Vector2f(64.0f, 32.0f));

    // With the offset (2, 2), world (2, 2) is the buffer's bottom-left corner.
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    quad.position = Vector2f(2.0f, 2.0f);
    quad.color = Color(0, 0, 255);
    JX::Texture texture(Vector2u(1, 1), 4);
    const unsigned char red[4] = {255, 0, 0, 255};
    // The upload takes a pointer to non-const data, hence the cast.
    texture.uploadTextureData(const_cast<unsigned char*>(red), 1, 1, 4);
    JX::Sprite sprite(&texture);
    // Less the offset this is x = 10, so the sprite starts at pixel 80.
    sprite.position = Vector2f(12.0f, 2.0f);

    m_Window->beginFrame();
    m_Window->draw(quad);
    m_Window->draw(sprite);
    // The line is centred on x = 22.5 with width 1, so it spans 22 to 23. Less the offset and
    // times 8 that is columns 160 to 167; its length of 2 units gives 16 rows.
    m_Window->drawLine(Vector2f(22.5f, 2.0f), Vector2f(22.5f, 4.0f), 1.0f, Color(0, 255, 0));

    // Read before endFrame, while the frame is still in the display buffer and has not been
    // presented.
    const JXTest::PixelBuffer buffer = JXTest::PixelBuffer::Read(0, 0, 512, 256);
    EXPECT_EQ(FindPixels(buffer, Pixel(0, 0, 255)), FilledBox(0, 0, 7, 7));
    EXPECT_EQ(FindPixels(buffer, Pixel(255, 0, 0)), FilledBox(80, 0, 87, 7));
    EXPECT_EQ(FindPixels(buffer, Pixel(0, 255, 0)), FilledBox(160, 0, 167, 15));
}

TEST_F(Window, ScreenShaderIsOwnedButNeverTheDefault)
{
    JX::Shader* const defaultShader = JX::ObjectLibrary::DefaultTexturedShader;
    CountingShader::Deleted = 0;

    // A null shader is refused with a warning, and the installed one stays in place.
    const std::string output = JXTest::CaptureStdout([&] { m_Window->setScreenShader(nullptr); });
    EXPECT_EQ(output, JXTest::LogLine("WARNING", "Window", "nullptr cannot be set as screenshader"));
    EXPECT_EQ(m_Window->getScreenShader(), defaultShader);

    CountingShader* first = new CountingShader();
    m_Window->setScreenShader(first);
    EXPECT_EQ(m_Window->getScreenShader(), first);
    // Replacing the default must not delete it: the library owns it and other code draws with it.
    EXPECT_TRUE(defaultShader->isLinked());
    // Setting the installed shader again keeps it alive.
    m_Window->setScreenShader(first);
    EXPECT_EQ(CountingShader::Deleted, 0);
    EXPECT_TRUE(first->isLinked());

    // The new screen shader presents the frame: white turns red.
    m_Window->setClearColor(255);
    m_Window->beginFrame();
    // The window has the buffer's size, so the frame fills all 512 x 256 pixels and no bar stays
    // black.
    EXPECT_EQ(FindPixels(JXTest::PresentAndRead(*m_Window), Pixel(255, 0, 0)), FilledBox(0, 0, 511, 255));

    CountingShader* second = new CountingShader();
    m_Window->setScreenShader(second);
    EXPECT_EQ(CountingShader::Deleted, 1);

    // The default can be installed again; the window then owns nothing.
    m_Window->setScreenShader(defaultShader);
    EXPECT_EQ(CountingShader::Deleted, 2);
    m_Window->setScreenShader(new CountingShader());
    delete m_Window;
    // The pointer is cleared because the window behind it no longer exists.
    m_Window = nullptr;
    EXPECT_EQ(CountingShader::Deleted, 3);
    JX::Shader* found = nullptr;
    // The default's library entry outlives the window, and its shader object with it.
    ASSERT_TRUE(JX::ObjectLibrary::FindObject<JX::Shader>("DefaultTexturedShader", found));
    EXPECT_EQ(found, defaultShader);
}

TEST_F(Window, ShutdownReleasesInOrderAndLeavesObjectsInert)
{
    // These objects are made with new outside the library, so they belong to the test and must
    // survive the window's deletion.
    JX::Texture* ownTexture = new JX::Texture(Vector2u(4, 4), 4);
    JX::VertexArray* ownGeometry = new JX::VertexArray();
    JX::Canvas* ownCanvas = new JX::Canvas(Vector2u(16, 16));
    JX::Shader* ownShader = new CountingShader();
    JX::ObjectLibrary::CreateTexture("Kept", Vector2u(2, 2), 4);
    m_Window->setScreenShader(new CountingShader());
    m_Window->beginFrame();
    m_Window->endFrame();

    std::vector<std::string> teardown;
    {
        // The scope ends the recording with the deletion, so `teardown` holds the shutdown's calls
        // and nothing later.
        JXTest::GlCallRecorder recorder;
        delete m_Window;
        m_Window = nullptr;
        teardown = recorder.names();
    }
    EXPECT_EQ(JX::Window::GetInstance(), nullptr);
    EXPECT_FALSE(JX::ObjectChain::GetIsInitialized());
    EXPECT_FALSE(JX::Context::GetIsInitialized());
    for (JX::Object* object : std::initializer_list<JX::Object*>{ownTexture, ownGeometry, ownCanvas, ownShader})
        EXPECT_FALSE(object->isLinked());

    // Display buffer first (framebuffer, then its texture), then the owned screen shader,
    // then the chain: the default entries lead it.
    // Shutdown only deletes names; nothing is drawn or bound on the way out.
    for (const std::string& name : teardown)
        EXPECT_EQ(name.rfind("glDelete", 0), 0u) << name << " during shutdown";
    // Guards the copy of the first six entries below, which would otherwise run past the end of a
    // shorter list.
    ASSERT_GE(teardown.size(), 6u);
    const std::vector<std::string> first(teardown.begin(), teardown.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::string>{"glDeleteFramebuffers", "glDeleteTextures", "glDeleteShader",
                                               "glDeleteShader", "glDeleteProgram", "glDeleteVertexArrays"}));

    // The context is gone by now, so destructors of unlinked objects must not reach GL.
    JXTest::GlCallRecorder recorder;
    std::string output = JXTest::CaptureStdout([&] {
        delete ownTexture;
        delete ownGeometry;
        delete ownCanvas;
        delete ownShader;
        JX::ObjectLibrary::DeleteObject("Kept");
    });
    EXPECT_TRUE(recorder.calls().empty()) << recorder.calls().size() << " GL calls after teardown";
    // The single line also shows that the library still held "Kept" after the shutdown; the four
    // plain deletions log nothing.
    EXPECT_EQ(output, JXTest::LogLine("DEBUG", "ObjectLibrary", "Object Kept has been removed from the library!"));
}

TEST_F(Window, EngineComesBackUpWithFreshDefaultsAfterAShutdown)
{
    // Kept to compare with its successor after the restart; shutdown unlinks the object but does
    // not free it.
    JX::Shader* oldColored = JX::ObjectLibrary::DefaultColoredShader;
    delete m_Window;
    m_Window = nullptr;
    // The window took its handle with it: input queries report nothing instead of reaching GLFW.
    EXPECT_EQ(JXTest::CaptureStdout([] { EXPECT_FALSE(JX::InputManager::GetKey(32)); }),
              JXTest::LogLine("ERROR", "InputManager", "Window handle not set!"));

    JXTest::AvoidFocusForNextWindow();
    // The five-argument form names window size, resolution and coordinate space separately. Using
    // the fixture's values keeps the factor of 8 pixels per unit.
    m_Window = JX::Window::CreateWindow("Again", Vector2u(512, 256), Vector2u(512, 256), Vector2f(64.0f, 32.0f), true);
    ASSERT_NE(m_Window, nullptr);
    // The released defaults were replaced; the old ones still exist for whoever points to them.
    EXPECT_TRUE(JX::ObjectLibrary::DefaultColoredShader->isLinked());
    EXPECT_FALSE(oldColored->isLinked());
    JX::VertexArray* quad = nullptr;
    ASSERT_TRUE(JX::ObjectLibrary::FindObject<JX::VertexArray>("DefaultVertexArray", quad));
    // The library entry and the static pointer in RenderTexture must name the same new object; a
    // stale pointer would draw with released buffers.
    EXPECT_EQ(quad, JX::RenderTexture::DefaultVertexArray);

    JX::Polygon pixel(quad, false);
    pixel.position = Vector2f(3.0f, 5.0f);
    m_Window->beginFrame();
    m_Window->draw(pixel);
    const JXTest::PixelBuffer buffer = JXTest::PixelBuffer::Read(0, 0, 512, 256);
    // One unit at (3, 5): 3 * 8 = 24 to 31 across and 5 * 8 = 40 to 47 up.
    EXPECT_EQ(FindPixels(buffer, White), FilledBox(24, 40, 31, 47));
}

// The window deletes the screen shaders it is handed, library ones included: their names go too.
TEST_F(Window, LibraryScreenShadersTheWindowDeletesLeaveTheLibrary)
{
    const std::string missing =
        JXTest::LogLine("WARNING", "ObjectLibrary", "Object S could not be found in the library!");
    m_Window->setScreenShader(JX::ObjectLibrary::CreateShader("S", RedVertexSource, RedFragmentSource));
    m_Window->setScreenShader(JX::ObjectLibrary::CreateShader("T", RedVertexSource, RedFragmentSource));
    JX::Shader* found = nullptr;
    EXPECT_EQ(JXTest::CaptureStdout([&] { EXPECT_FALSE(JX::ObjectLibrary::FindObject<JX::Shader>("S", found)); }),
              missing);
    EXPECT_EQ(found, nullptr);

    // The name is free again: a new shader, and the window presents with it.
    JX::Shader* again = JX::ObjectLibrary::CreateShader("S", RedVertexSource, RedFragmentSource);
    ASSERT_TRUE(JX::ObjectLibrary::FindObject<JX::Shader>("S", found));
    EXPECT_EQ(found, again);
    EXPECT_TRUE(again->isLinked());
    m_Window->setScreenShader(again);
    m_Window->setClearColor(255);
    m_Window->beginFrame();
    EXPECT_EQ(FindPixels(JXTest::PresentAndRead(*m_Window), Pixel(255, 0, 0)), FilledBox(0, 0, 511, 255));

    delete m_Window;
    m_Window = nullptr;
    EXPECT_EQ(JXTest::CaptureStdout([&] { EXPECT_FALSE(JX::ObjectLibrary::FindObject<JX::Shader>("S", found)); }),
              missing);
}

TEST_F(Window, ASecondEngineRenewsTheNamedObjectsOfTheFirst)
{
    JX::RenderTexture* oldTarget = JX::ObjectLibrary::CreateRenderTexture("Target", Vector2u(16, 16), Vector2f(2, 2));
    JX::Texture* oldTexture = JX::ObjectLibrary::CreateTexture("Texture", Vector2u(2, 2), 4);
    JX::VertexArray* oldGeometry = JX::ObjectLibrary::CreateVertexArray("Geometry");
    JX::Shader* oldShader = JX::ObjectLibrary::CreateShader("Shader", RedVertexSource, RedFragmentSource);
    // Shutdown unlinks the four named objects but leaves them in the library, so the names are
    // still taken when the second engine starts.
    delete m_Window;
    JXTest::AvoidFocusForNextWindow();
    m_Window = JX::Window::CreateWindow("Again", Vector2u(512, 256), Vector2u(512, 256), Vector2f(64.0f, 32.0f), true);
    ASSERT_NE(m_Window, nullptr);

    JX::RenderTexture* target = nullptr;
    JX::Texture* texture = nullptr;
    JX::VertexArray* geometry = nullptr;
    JX::Shader* shader = nullptr;
    const std::string output = JXTest::CaptureStdout([&] {
        target = JX::ObjectLibrary::CreateRenderTexture("Target", Vector2u(16, 16), Vector2f(2, 2));
        texture = JX::ObjectLibrary::CreateTexture("Texture", Vector2u(2, 2), 4);
        geometry = JX::ObjectLibrary::CreateVertexArray("Geometry");
        shader = JX::ObjectLibrary::CreateShader("Shader", RedVertexSource, RedFragmentSource);
    });
    // That message would mean a call found the old entry and kept it, leaving the caller with an
    // object without GL names.
    EXPECT_EQ(output.find("already in library"), std::string::npos) << output;
    for (const char* name : {"Target", "Texture", "Geometry", "Shader"})
        EXPECT_NE(output.find(JXTest::LogLine("DEBUG", "ObjectLibrary",
                                              std::string("Object ") + name + " has been added to the library!")),
                  std::string::npos)
            << name;
    const std::vector<std::pair<JX::Object*, JX::Object*>> renewed = {
        {oldTarget, target}, {oldTexture, texture}, {oldGeometry, geometry}, {oldShader, shader}};
    for (const auto& [old, fresh] : renewed)
    {
        // The old objects are still allocated, so a new one cannot have landed at the same address
        // and the comparison is reliable.
        EXPECT_NE(fresh, old);
        EXPECT_TRUE(fresh->isLinked());
        // The released objects are kept, inert, for whoever still points to them.
        EXPECT_FALSE(old->isLinked());
    }

    // The new render target works: a blue quad is drawn into it and read back.
    target->clear(Color(0, 0, 0, 255));
    JX::Polygon quad(JX::RenderTexture::DefaultVertexArray, false);
    quad.color = Color(0, 0, 255);
    target->draw(quad);
    EXPECT_EQ(FindPixels(JXTest::ReadRenderTexture(*target), Pixel(0, 0, 255)), FilledBox(0, 0, 7, 7));
}

TEST_F(Window, UpdateMeasuresTheFrame)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // sleep_for waits at least the time given and may take longer on a busy machine, so only a
    // lower bound is tested. The result is in seconds.
    EXPECT_GE(m_Window->update(), 0.03f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The second call measures from the first one, not from the window's creation.
    EXPECT_GE(m_Window->update(), 0.02f);
}

TEST_F(Window, MaximizeAndRestoreSwitchScreens)
{
    const Vector2i startPosition = m_Window->getPosition();
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    ASSERT_NE(monitor, nullptr);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    ASSERT_NE(mode, nullptr);
    const Vector2i screen(mode->width, mode->height);

    // Restore without maximize goes back to the size at creation.
    ASSERT_TRUE(ResizeAndWait(*m_Window, Vector2i(300, 200), Rectanglei(0, 25, 300, 150)));
    m_Window->restore();
    ASSERT_TRUE(JXTest::PumpUntil([&] { return m_Window->getSize() == Vector2i(512, 256); }));

    ASSERT_TRUE(ResizeAndWait(*m_Window, Vector2i(400, 300), Rectanglei(0, 50, 400, 200)));
    m_Window->maximize();
    ASSERT_TRUE(JXTest::PumpUntil([&] { return m_Window->getSize() == screen; }));
    // Window size and viewport are waited for separately, since one may change before the other.
    ASSERT_TRUE(JXTest::PumpUntil([&] { return m_Window->getViewportRect().size.x == screen.x; }));
    // GLFW returns a monitor only for a full-screen window.
    EXPECT_NE(glfwGetWindowMonitor(JX::InputManager::GetWindowHandle()), nullptr);
    // Already full screen: the saved windowed geometry stays 400 x 300.
    m_Window->maximize();

    m_Window->restore();
    ASSERT_TRUE(JXTest::PumpUntil([&] { return m_Window->getSize() == Vector2i(400, 300); }));
    EXPECT_EQ(glfwGetWindowMonitor(JX::InputManager::GetWindowHandle()), nullptr);
    EXPECT_EQ(m_Window->getPosition(), startPosition);
}

// Creation with no usable display, in a child process: the child reports over a pipe, leaks
// included (it ends with _exit, where LeakSanitizer's own check at exit never runs).
TEST(WindowWithoutDisplay, CreateWindowLeavesTheEngineDown)
{
    struct Case
    {
        const char* name;
        const char* display; // null: DISPLAY unset
        const char* reason;
    };
    // What GLFW says comes before the engine's own line.
    const Case cases[] = {{"DISPLAY unset", nullptr, "X11: The DISPLAY environment variable is missing"},
                          {"DISPLAY names no server", ":4321", "X11: Failed to open display :4321"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            close(fds[0]);
            if (c.display == nullptr)
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", c.display, 1);
            unsetenv("WAYLAND_DISPLAY");
            JX::Window* window = reinterpret_cast<JX::Window*>(1);
            const std::string output =
                JXTest::CaptureStdout([&] { window = JX::Window::CreateWindow("Chip8", Vector2u(512, 256), true); });
            const std::string report = std::string(window == nullptr ? "null " : "window ") +
                                       (JX::ObjectChain::GetIsInitialized() ? "chain " : "no-chain ") +
                                       (JX::Context::GetIsInitialized() ? "context" : "no-context") +
                                       (JXTest::FindsLeaks() ? " leaks\n" : "\n") + output;
            const ssize_t written = write(fds[1], report.data(), report.size());
            _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
        }
        close(fds[1]);
        std::string report;
        char chunk[256];
        ssize_t got = 0;
        while ((got = read(fds[0], chunk, sizeof(chunk))) > 0)
            report.append(chunk, static_cast<size_t>(got));
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(JXTest::WithoutGlfwErrorCodes(report),
                  "null no-chain no-context\n" + JXTest::GlfwErrorLine(c.reason) +
                      JXTest::LogLine("ERROR", "Context", "Failed to create GLFW window"));
    }
}
