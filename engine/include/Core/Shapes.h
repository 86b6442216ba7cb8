#pragma once

#include "Core/Vector.h"

namespace JX
{
    // An axis-aligned rectangle. The default is the unit square at the origin.
    template <typename T>
    struct Rectangle
    {
        Rectangle() = default;
        Rectangle(Vector2<T>& position, Vector2<T>& size) : position(position), size(size) {}
        Rectangle(T x, T y, T width, T height) : position(x, y), size(width, height) {}

        T x() const { return position.x; }
        T y() const { return position.y; }
        T width() const { return size.x; }
        T height() const { return size.y; }

        Vector2<T> position{};
        Vector2<T> size{1, 1};
    };

    using Rectanglef = Rectangle<float>;
    using Rectanglei = Rectangle<int>;
}
