// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Color.h"
#include "Core/Shapes.h"
#include "Core/Vector.h"

#include <ostream>

// GoogleTest finds these through the argument's namespace, so failures print
// Color(r=255, g=0, b=0, a=255) rather than raw bytes.
namespace JX
{
    void PrintTo(const Color& color, std::ostream* os);

    template <typename T>
    void PrintTo(const Vector2<T>& vector, std::ostream* os)
    {
        // Unary + prints char-sized components as numbers.
        *os << "Vector2(" << +vector.x << ", " << +vector.y << ")";
    }

    template <typename T>
    void PrintTo(const Rectangle<T>& rectangle, std::ostream* os)
    {
        *os << "Rectangle(" << +rectangle.x() << ", " << +rectangle.y() << ", " << +rectangle.width() << ", "
            << +rectangle.height() << ")";
    }
}
