// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Canvas.h"

#include "Core/Logger.h"
#include "Core/Window.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"

#include <glm/gtc/matrix_transform.hpp>

namespace JX
{
    // The shorter constructors delegate until the one with all three arguments runs, so the shader
    // lookup happens once per canvas. The display space is a fraction of the window's viewport:
    // (0, 0, 1, 1) covers all of it.
    Canvas::Canvas(Vector2u resolution) : Canvas(resolution, Rectanglef(0, 0, 1, 1)) {}

    Canvas::Canvas(Vector2u resolution, Vector2f coordinateScale)
        : Canvas(resolution, coordinateScale, Rectanglef(0, 0, 1, 1))
    {
    }

    // A render texture's default coordinate scale is its size in pixels.
    Canvas::Canvas(Vector2u resolution, Rectanglef displaySpace)
        : Canvas(resolution, Vector2f(static_cast<float>(resolution.x), static_cast<float>(resolution.y)), displaySpace)
    {
    }

    Canvas::Canvas(Vector2u resolution, Vector2f coordinateScale, Rectanglef displaySpace)
        : RenderTexture(resolution, coordinateScale), m_DisplaySpace(displaySpace)
    {
        // Only the lookup's report of a missing default: the shader itself is taken at each draw.
        Shader* defaultShader = nullptr;
        ObjectLibrary::FindObject<Shader>("DefaultTexturedShader", defaultShader);
    }

    Canvas::~Canvas() = default;

    Rectanglef Canvas::getDisplaySpace() const
    {
        return m_DisplaySpace;
    }

    // Runs the projection backwards, from the canvas's part of the viewport to its coordinates.
    // Nothing is clamped: a cursor outside that part gives a position outside the canvas.
    Vector2f Canvas::getMousePosition() const
    {
        Window* window = Window::GetInstance();
        if (window == nullptr)
        {
            Logger::Log("Canvas", "WindowInstance is nullptr!", Logger::LOG_ERROR);
            return Vector2f(0.0f, 0.0f);
        }

        // In framebuffer pixels from the bottom, the units of the viewport rectangle.
        const Vector2<double> cursor = window->getMousePixelPosition();

        const Rectanglei pixels = window->getViewportRect();
        const Rectanglef viewport(static_cast<float>(pixels.x()), static_cast<float>(pixels.y()),
                                  static_cast<float>(pixels.width()), static_cast<float>(pixels.height()));
        // Fractions become framebuffer pixels: a viewport at x 100, 800 wide, with a display space
        // of x 0.5 and width 0.5 gives left 500 and width 400.
        const float left = viewport.x() + viewport.width() * m_DisplaySpace.x();
        const float bottom = viewport.y() + viewport.height() * m_DisplaySpace.y();
        const float width = viewport.width() * m_DisplaySpace.width();
        const float height = viewport.height() * m_DisplaySpace.height();

        // The model matrix is the identity, so undoing the projection alone yields canvas
        // coordinates. With left 500 and width 400, a cursor at x 700 lies halfway across. Width
        // and height must not be zero, as unProject divides by them.
        const glm::vec3 world =
            glm::unProject(glm::vec3(static_cast<float>(cursor.x), static_cast<float>(cursor.y), 0.0f), glm::mat4(1.0f),
                           createProjectionMatrix(true, true), glm::vec4(left, bottom, width, height));
        return Vector2f(world.x, world.y);
    }
}
