// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Color.h"
#include "Core/Shapes.h"
#include "Core/Vector.h"
#include "OpenGL/VertexArray.h"

namespace JX
{
    class Shader;
    class Texture;

    /// Draw parameters shared by sprites and polygons. Pointers are not owned.
    struct Drawable
    {
        Texture* texture = nullptr;             //!< Texture to draw from
        Vector2f position{};                    //!< Bottom-left corner in the target's coordinates
        Vector2f size{1, 1};                    //!< World size, or a factor on the texel size when !absoluteSize
        Color color{255};                       //!< Tint, opaque white by default
        bool absoluteSize = true;               //!< Selects the meaning of `size`
        float rotation = 0;                     //!< Radians, counter-clockwise
        Vector2f rotationCenter{0.5f, 0.5f};    //!< Pivot as fractions of the drawn size
        Rectanglef sourceRectangle{0, 0, 1, 1}; //!< Region of the texture, in texture coordinates
        Shader* shader = nullptr;               //!< Null selects the default for the kind of draw
    };

    /// A textured quad, drawn by RenderTexture::draw(const Sprite&) or Window::draw(const Sprite&).
    struct Sprite : public Drawable
    {
        /// A sprite of the whole texture at the origin, one world unit square.
        /// @pointer_lifetime The texture is not owned and must outlive the sprite's draws.
        explicit Sprite(Texture* source) { texture = source; }
    };

    /// A vertex array drawn with the drawable's parameters, optionally textured.
    struct Polygon : public Drawable
    {
        /// No geometry: drawing it does nothing until `vertexArray` is set.
        Polygon() = default;
        /// With `deleteGeometry` the polygon owns `geometry` and deletes it when it is destroyed;
        /// otherwise the vertex array must outlive the polygon's draws.
        Polygon(VertexArray* geometry, bool deleteGeometry) : vertexArray(geometry), shouldDeleteVA(deleteGeometry) {}
        /// Deletes the vertex array if the polygon owns it.
        ~Polygon()
        {
            if (shouldDeleteVA && vertexArray != nullptr)
                delete vertexArray;
        }

        Polygon(const Polygon&) = delete;            ///< Copies would delete an owned vertex array twice.
        Polygon& operator=(const Polygon&) = delete; ///< Copies would delete an owned vertex array twice.

        VertexArray* vertexArray = nullptr; //!< Geometry to draw

    private:
        bool shouldDeleteVA = false; //!< The polygon owns vertexArray
    };
}
