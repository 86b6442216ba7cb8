/*
 * Gives window tests an engine window for each test, along with helpers for polling events and
 * reading pixels back. Set-up asks GLFW for an unfocused window, creates it and then pins the
 * loaded GL libraries; tear-down deletes whichever window instance exists. The readback helpers
 * return copies of the pixels, so results outlive the frame they came from.
 */
#include "WindowSupport.h"

#include "Core/InputManager.h"
#include "OpenGL/RenderTexture.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace JXTest
{
    void EngineWindowTest::SetUp()
    {
        ASSERT_TRUE(HasDisplay()) << "No X display: run the GL tests under xvfb-run -a -s \"-screen 0 1280x1024x24\"";
        AvoidFocusForNextWindow();
        m_Window = JX::Window::CreateWindow("Test", JX::Vector2u(512, 256), JX::Vector2u(512, 256),
                                            JX::Vector2f(64.0f, 32.0f), true);
        ASSERT_NE(m_Window, nullptr) << "The engine's window could not be created";
        KeepGlLibrariesLoaded();
        PrintGlDriverInfoOnce();
    }

    void EngineWindowTest::TearDown()
    {
        // Asks for the instance instead of using m_Window, because a test may already have deleted
        // the window.
        if (JX::Window::GetInstance() != nullptr)
            delete JX::Window::GetInstance();
        m_Window = nullptr;
    }

    void AvoidFocusForNextWindow()
    {
        // Window hints need an initialised GLFW. A later glfwInit returns at once and keeps them.
        glfwInit();
        glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    }

    bool PollUntil(const std::function<bool()>& done, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so it runs at least once even with zero
        // seconds.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            glfwPollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void PrintTo(const PixelBox& box, std::ostream* os)
    {
        *os << "PixelBox(count=" << box.count << ", x " << box.minX << ".." << box.maxX << ", y " << box.minY << ".."
            << box.maxY << ")";
    }

    PixelBox FilledBox(int minX, int minY, int maxX, int maxY)
    {
        // Both corners are inclusive: (2, 3) to (5, 4) is 4 * 2 = 8 pixels.
        return PixelBox{(maxX - minX + 1) * (maxY - minY + 1), minX, maxX, minY, maxY};
    }

    PixelBuffer PresentAndRead(JX::Window& window)
    {
        WindowAccess::Display(window);
        const JX::Vector2i size = window.getSize();
        // Read before the swap, because the back buffer's contents are undefined after it.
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
