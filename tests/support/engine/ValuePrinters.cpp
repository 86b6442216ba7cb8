// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "ValuePrinters.h"

namespace JX
{
    // Writes a colour as readable text, with unary plus making char-sized components print as
    // numbers.
    void PrintTo(const Color& color, std::ostream* os)
    {
        *os << "Color(r=" << +color.r << ", g=" << +color.g << ", b=" << +color.b << ", a=" << +color.a << ")";
    }
}
