// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "WindowSupport.h"

#include "Core/InputManager.h"
#include "OpenGL/Context.h"
#include "OpenGL/RenderTexture.h"
#include "XInput.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <ostream>

namespace JXTest
{
    // Brings the engine's window up for a GL test, resizes it and reads its pixels back. SetUp
    // asks for a display, sets the focus hints, then creates the window, because GLFW applies
    // hints only to windows made after them. The free helpers work on the window or render target
    // passed to them, and both pixel readers go through PixelBuffer::Read.
    void EngineWindowTest::SetUp()
    {
        ASSERT_TRUE(HasDisplay()) << NoDisplayMessage;
        AvoidFocusForNextWindow();
        m_Window = JX::Window::CreateWindow("Test", JX::Vector2u(512, 256), JX::Vector2u(512, 256),
                                            JX::Vector2f(64.0f, 32.0f), true);
        ASSERT_NE(m_Window, nullptr) << "The engine's window could not be created";
        KeepGlLibrariesLoaded();
        PrintGlDriverInfoOnce();
    }

    void EngineWindowTest::TearDown()
    {
        // Asks the engine for its current window instead of testing m_Window, which would dangle
        // if the test had already deleted it.
        if (JX::Window::GetInstance() != nullptr)
            delete JX::Window::GetInstance();
        m_Window = nullptr;
    }

    void AvoidFocusForNextWindow()
    {
        // Must precede glfwInit, since GLFW settles its platform during initialization.
        JX::Context::ChoosePlatform();
        glfwInit();
        glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    }

    ::testing::AssertionResult ResizeAndWait(JX::Window& window, JX::Vector2i size, JX::Rectanglei viewport)
    {
        window.setSize(size);
        const bool done = PumpUntil([&] {
            const JX::Rectanglei now = window.getViewportRect();
            // Size and viewport are both compared because the window can report its new size
            // before the callback has updated the viewport.
            return window.getSize() == size && now.position == viewport.position && now.size == viewport.size;
        });
        if (done)
            return ::testing::AssertionSuccess();
        const JX::Vector2i current = window.getSize();
        const JX::Rectanglei now = window.getViewportRect();
        return ::testing::AssertionFailure()
               << "the window stayed " << current.x << " x " << current.y << " with its viewport at (" << now.x()
               << ", " << now.y() << ", " << now.width() << ", " << now.height() << ")";
    }

    void PrintTo(const PixelBox& box, std::ostream* os)
    {
        *os << "PixelBox(count=" << box.count << ", x " << box.minX << ".." << box.maxX << ", y " << box.minY << ".."
            << box.maxY << ")";
    }

    PixelBox FilledBox(int minX, int minY, int maxX, int maxY)
    {
        // Both corners are inside the box, hence the + 1: (0, 0) to (7, 3) gives 8 * 4 = 32
        // pixels.
        return PixelBox{(maxX - minX + 1) * (maxY - minY + 1), minX, maxX, minY, maxY};
    }

    PixelBuffer PresentAndRead(JX::Window& window)
    {
        WindowAccess::Display(window);
        const JX::Vector2i size = window.getSize();
        // Read before the swap, because the back buffer's contents are undefined afterwards.
        glReadBuffer(GL_BACK);
        PixelBuffer frame = PixelBuffer::Read(0, 0, size.x, size.y);
        glfwSwapBuffers(JX::InputManager::GetWindowHandle());
        return frame;
    }

    PixelBuffer ReadRenderTexture(JX::RenderTexture& target)
    {
        target.bind();
        return PixelBuffer::Read(0, 0, static_cast<int>(target.getWidth()), static_cast<int>(target.getHeight()));
    }
}
