// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Window.h"
#include "GlSupport.h"
#include "ValuePrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace JX
{
    class RenderTexture;
}

// Helpers for tests of render targets and of the engine's window: reaching the window's
// protected steps, waiting for X events, and measuring which pixels a draw covered.
namespace JXTest
{
    // Reaches the window's protected operations without changing the class: pointers to
    // members formed through a derived class may be used on any window.
    struct WindowAccess : JX::Window
    {
        static void CalculateViewDestination(JX::Window& window, int width, int height)
        {
            (window.*(&WindowAccess::calculateViewDestination))(width, height);
        }
        static void Display(JX::Window& window) { (window.*(&WindowAccess::display))(); }
        static void OnWindowResized(GLFWwindow* handle, int width, int height)
        {
            JX::Window::OnWindowResized(handle, width, height);
        }
    };

    // The engine brought up the way the emulator does it: a 512 x 256 window, a 512 x 256
    // display buffer with a 64 x 32 coordinate space, aspect ratio kept. TearDown deletes the
    // window if the test did not.
    class EngineWindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // @pointer_lifetime Owned by the test; deleted by TearDown unless the test deleted it.
        JX::Window* m_Window = nullptr;
    };

    // Starts GLFW early and asks that the next window neither takes nor gets the keyboard focus,
    // so that windows of GL tests running beside input tests do not steal their key events.
    // The context's own start-up keeps these hints (GLFW is already up, only its three are set).
    void AvoidFocusForNextWindow();

    // Resizes the window through GLFW and pumps its events until the framebuffer-size callback
    // has brought the viewport to `viewport`; on failure says where size and viewport stayed.
    ::testing::AssertionResult ResizeAndWait(JX::Window& window, JX::Vector2i size, JX::Rectanglei viewport);

    // The pixels of a buffer that match a condition: how many and their bounding box
    // (inclusive; all -1 when none matched). Rows count from the bottom.
    struct PixelBox
    {
        int count = 0;
        int minX = -1;
        int maxX = -1;
        int minY = -1;
        int maxY = -1;

        bool operator==(const PixelBox& other) const
        {
            return count == other.count && minX == other.minX && maxX == other.maxX && minY == other.minY &&
                   maxY == other.maxY;
        }
    };

    void PrintTo(const PixelBox& box, std::ostream* os);

    // Expects equal position and size.
    template <typename T>
    void ExpectRectangle(const JX::Rectangle<T>& actual, const JX::Rectangle<T>& expected)
    {
        EXPECT_EQ(actual.position, expected.position);
        EXPECT_EQ(actual.size, expected.size);
    }

    // A filled box from (minX, minY) to (maxX, maxY) inclusive.
    PixelBox FilledBox(int minX, int minY, int maxX, int maxY);

    // Presents the window's frame as endFrame does, reading the default framebuffer's back
    // buffer between the presentation and the swap: exactly the frame that is shown, bars
    // included, and unaffected by other windows on the same X server.
    PixelBuffer PresentAndRead(JX::Window& window);

    // Works on anything with width(), height() and at(x, y) returning a Pixel.
    template <typename Image>
    PixelBox FindPixels(const Image& image, const std::function<bool(const Pixel&)>& matches)
    {
        PixelBox box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                if (!matches(image.at(x, y)))
                    continue;
                if (box.count == 0)
                {
                    box.minX = box.maxX = x;
                    box.minY = box.maxY = y;
                }
                box.minX = x < box.minX ? x : box.minX;
                box.maxX = x > box.maxX ? x : box.maxX;
                box.minY = y < box.minY ? y : box.minY;
                box.maxY = y > box.maxY ? y : box.maxY;
                ++box.count;
            }
        return box;
    }

    // The pixels equal to `colour`.
    template <typename Image>
    PixelBox FindPixels(const Image& image, const Pixel& colour)
    {
        return FindPixels(image, [colour](const Pixel& pixel) { return pixel == colour; });
    }

    // The pixels that are not opaque black.
    template <typename Image>
    PixelBox FindLitPixels(const Image& image)
    {
        return FindPixels(image, [](const Pixel& pixel) { return pixel != Pixel(0, 0, 0, 255); });
    }

    // Binds the render target and reads all of it back.
    PixelBuffer ReadRenderTexture(JX::RenderTexture& target);
}
