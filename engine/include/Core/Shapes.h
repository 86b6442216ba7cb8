// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Vector.h"

namespace JX
{
    /// An axis-aligned rectangle: a corner and a size. The default is the unit square at the
    /// origin. Which corner `position` is depends on the user (bottom-left for the engine's
    /// world and viewport rectangles, whose y grows upwards).
    template <typename T>
    struct Rectangle
    {
        /// The unit square at the origin.
        Rectangle() = default;
        /// Copies both vectors; the rectangle does not refer to them afterwards.
        Rectangle(const Vector2<T>& corner, const Vector2<T>& extent) : position(corner), size(extent) {}
        /// From the corner's coordinates and the size.
        Rectangle(T x, T y, T width, T height) : position(x, y), size(width, height) {}

        /// The corner's coordinates and the size, one component at a time.
        /// @{
        T x() const { return position.x; }
        T y() const { return position.y; }
        T width() const { return size.x; }
        T height() const { return size.y; }
        /// @}

        Vector2<T> position{}; //!< Corner
        Vector2<T> size{1, 1}; //!< Width and height
    };

    /// Rectangles in world units or fractions, such as texture source regions and display spaces.
    using Rectanglef = Rectangle<float>;
    /// Rectangles in pixels, such as the window's viewport.
    using Rectanglei = Rectangle<int>;
}
