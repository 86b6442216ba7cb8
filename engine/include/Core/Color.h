// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

/// The JX engine: window, input, GPU objects and drawing, all on one thread.
namespace JX
{
    /// Four bytes in memory order r, g, b, a: also one pixel of a four-channel image.
    /// Shaders receive each byte divided by 255.
    struct Color
    {
        /// All four channels 0 (transparent black).
        Color() = default;
        /// Opaque grey: r = g = b = value, a = 255.
        explicit Color(unsigned char value) : r(value), g(value), b(value), a(255) {}
        /// Opaque colour.
        Color(unsigned char red, unsigned char green, unsigned char blue) : r(red), g(green), b(blue), a(255) {}
        /// Colour with its own alpha (0 transparent, 255 opaque).
        Color(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
            : r(red), g(green), b(blue), a(alpha)
        {
        }

        /// Equal when all four bytes are.
        bool operator==(const Color& other) const
        {
            return r == other.r && g == other.g && b == other.b && a == other.a;
        }
        /// Differs in any of the four bytes.
        bool operator!=(const Color& other) const { return !(*this == other); }

        unsigned char r{}; //!< Red
        unsigned char g{}; //!< Green
        unsigned char b{}; //!< Blue
        unsigned char a{}; //!< Alpha: 0 transparent, 255 opaque
    };
}
