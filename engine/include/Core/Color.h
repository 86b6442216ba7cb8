#pragma once

namespace JX
{
    // Four bytes in memory order r, g, b, a: also one pixel of a four-channel image.
    struct Color
    {
        // All four channels 0 (transparent black).
        Color() = default;
        // Opaque grey: r = g = b = value, a = 255.
        explicit Color(unsigned char value) : r(value), g(value), b(value), a(255) {}
        // Opaque colour.
        Color(unsigned char r, unsigned char g, unsigned char b) : r(r), g(g), b(b), a(255) {}
        Color(unsigned char r, unsigned char g, unsigned char b, unsigned char a) : r(r), g(g), b(b), a(a) {}

        bool operator==(const Color& other) const
        {
            return r == other.r && g == other.g && b == other.b && a == other.a;
        }
        bool operator!=(const Color& other) const { return !(*this == other); }

        unsigned char r{};
        unsigned char g{};
        unsigned char b{};
        unsigned char a{};
    };
}
