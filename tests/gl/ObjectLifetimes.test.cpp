// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Objects going away while others still know them: every holder the engine keeps either drops
// the object with it or follows the library's current default, whoever deleted it and however.

#include "Core/Window.h"
#include "OpenGL/Canvas.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectChain.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"

#include "GlSupport.h"
#include "WindowSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using JX::Color;
using JX::Vector2f;
using JX::Vector2u;
using JXTest::FilledBox;
using JXTest::FindPixels;
using JXTest::Pixel;

namespace
{
    class ObjectLifetimes : public JXTest::EngineWindowTest
    {
    };

    // A shader for textured draws that paints red, whatever the texture holds.
    const char* const RedVertexSource =
        "#version 330 core\n"
        "layout (location = 0) in vec2 vertexPosition;\n"
        "uniform mat4 u_projectionMatrix;\n"
        "uniform mat4 u_modelMatrix;\n"
        "void main() { gl_Position = u_projectionMatrix * u_modelMatrix * "
        "vec4(vertexPosition, 0.0, 1.0); }\n";
    const char* const RedFragmentSource =
        "#version 330 core\n"
        "out vec4 FragColor;\n"
        "void main() { FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";

    const Pixel Green(0, 255, 0);
    const Pixel Red(255, 0, 0);
    const Pixel Black(0, 0, 0);

    using JXTest::ChainMembers;

    // The window's frame with a green canvas over the whole display buffer.
    JXTest::PixelBuffer FrameWithCanvas(JX::Window& window, JX::Canvas*& canvas)
    {
        canvas->clear(Color(0, 255, 0, 255));
        window.beginFrame();
        window.draw(canvas);
        return JXTest::PresentAndRead(window);
    }
}

// An object out of the chain keeps no neighbours, so walking from it reaches nothing freed:
// after an unlink, and after an engine shut down and started again.
TEST_F(ObjectLifetimes, DestroyFromAReleasedObjectReachesNoOtherObject)
{
    struct Case
    {
        const char* how;
        std::function<void(JX::VertexArray* a, JX::VertexArray* b)> between;
    };
    const std::vector<Case> cases = {
        {"unlink, then the next object deleted",
         [](JX::VertexArray* a, JX::VertexArray* b) {
             a->unlink();
             delete b;
         }},
        {"engine shut down, the next object deleted, a new engine",
         [this](JX::VertexArray*, JX::VertexArray* b) {
             delete m_Window;
             delete b;
             JXTest::AvoidFocusForNextWindow();
             m_Window = JX::Window::CreateWindow("Again", Vector2u(64, 32), false);
         }},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.how);
        ASSERT_NE(m_Window, nullptr);
        JX::VertexArray* a = new JX::VertexArray();
        JX::VertexArray* b = new JX::VertexArray();
        item.between(a, b);
        ASSERT_NE(m_Window, nullptr);
        EXPECT_EQ(JX::ObjectChain::GetNext(a), nullptr);
        const std::vector<JX::Object*> before = ChainMembers();

        a->destroy();
        EXPECT_FALSE(a->isLinked());
        EXPECT_EQ(ChainMembers(), before);
        delete a;
    }
}

// The engine's own draws keep working through it all: the defaults stay linked and the chain ends.
TEST_F(ObjectLifetimes, DestroyInTheMiddleReleasesTheRestAndLeavesNoLinks)
{
    JX::VertexArray* a = new JX::VertexArray();
    JX::RenderTexture* target = new JX::RenderTexture(Vector2u(4, 4));
    JX::Texture* c = new JX::Texture(Vector2u(2, 2), 4);
    a->destroy();
    for (JX::Object* object : std::initializer_list<JX::Object*>{a, target, target->getColorTexture(), c})
    {
        EXPECT_FALSE(object->isLinked());
        EXPECT_EQ(JX::ObjectChain::GetNext(object), nullptr);
    }
    EXPECT_TRUE(JX::ObjectLibrary::DefaultTexturedShader->isLinked());
    EXPECT_EQ(JX::ObjectChain::GetNext(ChainMembers().back()), nullptr);
    delete target;
    delete c;
    delete a;
}

// The library's default textured shader deleted by hand: the window presents nothing (bars
// only), canvases draw nothing, the window's shutdown leaves it alone, and the next shader
// under the name becomes the default that all of them follow.
TEST_F(ObjectLifetimes, DeletingTheDefaultTexturedShaderByHandLeavesEveryHolderSafe)
{
    JX::Canvas* canvas = new JX::Canvas(Vector2u(64, 32), Vector2f(64.0f, 32.0f));
    delete JX::ObjectLibrary::DefaultTexturedShader;

    EXPECT_EQ(JX::ObjectLibrary::DefaultTexturedShader, nullptr);
    EXPECT_EQ(JX::RenderTexture::DefaultTexturedShader, nullptr);
    EXPECT_EQ(m_Window->getScreenShader(), nullptr);
    JX::Shader* found = nullptr;
    EXPECT_FALSE(JX::ObjectLibrary::FindObject("DefaultTexturedShader", found));
    m_Window->setClearColor(255);
    EXPECT_EQ(FindPixels(FrameWithCanvas(*m_Window, canvas), Black), FilledBox(0, 0, 511, 255));
    m_Window->endFrame();

    // A shader made under the name is the default again, for the window and the canvas alike.
    JX::Shader* red = JX::ObjectLibrary::CreateShader("DefaultTexturedShader", RedVertexSource, RedFragmentSource);
    EXPECT_EQ(JX::ObjectLibrary::DefaultTexturedShader, red);
    EXPECT_EQ(JX::RenderTexture::DefaultTexturedShader, red);
    EXPECT_EQ(m_Window->getScreenShader(), red);
    EXPECT_EQ(FindPixels(FrameWithCanvas(*m_Window, canvas), Red), FilledBox(0, 0, 511, 255));

    delete canvas;
    delete m_Window;
    m_Window = nullptr;
    // The window never owned it: it is still the library's, released.
    EXPECT_FALSE(red->isLinked());
    EXPECT_EQ(JX::ObjectLibrary::DefaultTexturedShader, red);
    delete red;
    EXPECT_EQ(JX::ObjectLibrary::DefaultTexturedShader, nullptr);
}

// The chain brought down and up under a live window makes fresh defaults; the window and its
// canvases present with the fresh one, and a screen shader handed over later replaces nothing
// of the library's.
TEST_F(ObjectLifetimes, AChainStartedAgainUnderTheWindowIsFollowedByItsHolders)
{
    JX::Shader* oldDefault = JX::ObjectLibrary::DefaultTexturedShader;
    JX::ObjectChain::TearDown();
    JX::ObjectChain::Initialize();
    ASSERT_NE(JX::ObjectLibrary::DefaultTexturedShader, oldDefault);
    EXPECT_EQ(m_Window->getScreenShader(), JX::ObjectLibrary::DefaultTexturedShader);

    // The display buffer went with the old chain; a canvas of the new one is drawn into the
    // default framebuffer (where the released buffer leaves draws) and presented from there.
    JX::Canvas* canvas = new JX::Canvas(Vector2u(64, 32), Vector2f(64.0f, 32.0f));
    JX::Shader* handed = JX::ObjectLibrary::CreateShader("Handed", RedVertexSource, RedFragmentSource);
    m_Window->setScreenShader(handed);
    EXPECT_EQ(m_Window->getScreenShader(), handed);
    // The old default is the library's still, unnamed and released; the window deleted nothing.
    EXPECT_FALSE(oldDefault->isLinked());
    canvas->clear(Color(0, 255, 0, 255));
    m_Window->beginFrame();
    m_Window->draw(canvas);
    EXPECT_TRUE(JX::ObjectLibrary::DefaultTexturedShader->isLinked());

    delete canvas;
    delete oldDefault;
}

// A screen shader handed to the window and then deleted by the library: the window drops it
// and presents with the default again.
TEST_F(ObjectLifetimes, TheWindowLearnsWhenItsScreenShaderIsDeletedElsewhere)
{
    m_Window->setScreenShader(JX::ObjectLibrary::CreateShader("Screen", RedVertexSource, RedFragmentSource));
    m_Window->setClearColor(Color(0, 255, 0, 255));
    m_Window->beginFrame();
    EXPECT_EQ(FindPixels(JXTest::PresentAndRead(*m_Window), Red), FilledBox(0, 0, 511, 255));

    EXPECT_TRUE(JX::ObjectLibrary::DeleteObject("Screen"));
    EXPECT_EQ(m_Window->getScreenShader(), JX::ObjectLibrary::DefaultTexturedShader);
    m_Window->beginFrame();
    EXPECT_EQ(FindPixels(JXTest::PresentAndRead(*m_Window), Green), FilledBox(0, 0, 511, 255));
}

// A name taken from a default by another kind of object: the default pointers follow the name
// (no default then), and the next engine takes the name back. Nothing is deleted twice on the
// way (the old default stays the library's until deleted here).
TEST_F(ObjectLifetimes, DefaultPointersFollowTheBuiltInNames)
{
    JX::Shader* oldDefault = JX::ObjectLibrary::DefaultTexturedShader;
    JX::Texture* squatter = JX::ObjectLibrary::CreateTexture("DefaultTexturedShader", Vector2u(1, 1), 4);
    EXPECT_EQ(JX::ObjectLibrary::DefaultTexturedShader, nullptr);
    EXPECT_EQ(m_Window->getScreenShader(), nullptr);
    EXPECT_TRUE(oldDefault->isLinked());

    delete m_Window;
    JXTest::AvoidFocusForNextWindow();
    m_Window = JX::Window::CreateWindow("Again", Vector2u(64, 32), false);
    ASSERT_NE(m_Window, nullptr);
    ASSERT_NE(JX::ObjectLibrary::DefaultTexturedShader, nullptr);
    EXPECT_NE(JX::ObjectLibrary::DefaultTexturedShader, oldDefault);
    EXPECT_TRUE(JX::ObjectLibrary::DefaultTexturedShader->isLinked());
    JX::Texture* texture = nullptr;
    EXPECT_FALSE(JX::ObjectLibrary::FindObject("DefaultTexturedShader", texture));

    delete squatter;
    delete oldDefault;
}

// Without an engine a released vertex array takes new contents on the CPU side only.
TEST_F(ObjectLifetimes, AReleasedVertexArrayUploadsNothingWithoutAnEngine)
{
    JX::VertexArray* geometry = new JX::VertexArray();
    geometry->addVertice(Vector2f(0.0f, 0.0f));
    geometry->uploadVertexArrayData();
    delete m_Window;
    m_Window = nullptr;

    JXTest::GlCallRecorder recorder;
    geometry->addVertice(Vector2f(1.0f, 0.0f));
    geometry->addIndex(0);
    geometry->addTextureCoordinate(Vector2f(0.0f, 1.0f));
    geometry->uploadVertexArrayData();
    delete geometry;
    EXPECT_TRUE(recorder.calls().empty()) << recorder.calls().size() << " GL calls without an engine";
}
