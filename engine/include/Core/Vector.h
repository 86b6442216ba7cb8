// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace JX
{
    /// Two components: positions, sizes, offsets and scales, in world units, pixels or
    /// fractions as each use says. Copied by value everywhere.
    template <typename T>
    class Vector2
    {
    public:
        /// Both components zero.
        Vector2() = default;
        /// From its two components.
        Vector2(T first, T second) : x(first), y(second) {}

        /// Component-wise comparison (exact, also for floating-point vectors).
        /// @{
        bool operator==(Vector2<T> other) const { return x == other.x && y == other.y; }
        bool operator!=(Vector2<T> other) const { return !(*this == other); }
        /// @}

        /// Component-wise sum and difference, in T's own arithmetic (unsigned vectors wrap).
        /// @{
        Vector2<T> operator+(Vector2<T> other) const { return Vector2<T>(x + other.x, y + other.y); }
        Vector2<T> operator-(Vector2<T> other) const { return Vector2<T>(x - other.x, y - other.y); }
        /// @}

        /// Scales both components. Integer vectors truncate toward zero and saturate at the
        /// limits of T (a negative result is 0 for unsigned vectors).
        Vector2<T> operator*(float factor) const
        {
            if constexpr (std::is_floating_point_v<T>)
                return Vector2<T>(x * static_cast<T>(factor), y * static_cast<T>(factor));
            else
                return Vector2<T>(toInteger(std::trunc(static_cast<double>(x) * static_cast<double>(factor))),
                                  toInteger(std::trunc(static_cast<double>(y) * static_cast<double>(factor))));
        }

        /// Adds or subtracts in place, then returns the new value as a copy, not a reference.
        /// @{
        Vector2<T> operator+=(Vector2<T> other)
        {
            x += other.x;
            y += other.y;
            return *this;
        }
        Vector2<T> operator-=(Vector2<T> other)
        {
            x -= other.x;
            y -= other.y;
            return *this;
        }
        /// @}
        /// Component-wise product in place, returned as a copy; scaling by a number is operator*.
        Vector2<T> operator*=(Vector2<T> other)
        {
            x *= other.x;
            y *= other.y;
            return *this;
        }

        /// Rotates in place about the origin; radians, counter-clockwise. Integer vectors round
        /// to the nearest value (halves away from zero), saturating like operator*.
        void rotate(float angle) { rotate(angle, Vector2<T>()); }

        /// Rotates in place about `center`; radians, counter-clockwise. Integer vectors round.
        void rotate(float angle, Vector2<T> center)
        {
            const double c = std::cos(static_cast<double>(angle));
            const double s = std::sin(static_cast<double>(angle));
            const double dx = static_cast<double>(x) - static_cast<double>(center.x);
            const double dy = static_cast<double>(y) - static_cast<double>(center.y);
            const double rx = static_cast<double>(center.x) + dx * c - dy * s;
            const double ry = static_cast<double>(center.y) + dx * s + dy * c;
            if constexpr (std::is_floating_point_v<T>)
            {
                x = static_cast<T>(rx);
                y = static_cast<T>(ry);
            }
            else
            {
                x = toInteger(std::round(rx));
                y = toInteger(std::round(ry));
            }
        }

        T x{}; //!< First component (horizontal)
        T y{}; //!< Second component (vertical, upwards in the engine's world)

    private:
        // An integral value held in a double, clamped into T's range (NaN gives 0): converting an
        // out-of-range double straight to an integer type is undefined behaviour.
        static T toInteger(double value)
        {
            if (std::isnan(value))
                return T{};
            if (value <= static_cast<double>(std::numeric_limits<T>::lowest()))
                return std::numeric_limits<T>::lowest();
            if (value >= static_cast<double>(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            return static_cast<T>(value);
        }
    };

    /// World positions and sizes, camera offsets, vec2 uniforms.
    using Vector2f = Vector2<float>;
    /// Sizes in pixels: windows, render targets, textures, image positions.
    using Vector2u = Vector2<unsigned int>;
    /// Window positions and sizes in screen coordinates, which may be negative.
    using Vector2i = Vector2<int>;

    /// Three components, for vec3 uniforms. Copied by value.
    template <typename T>
    class Vector3
    {
    public:
        /// All components zero.
        Vector3() = default;
        /// From its three components.
        Vector3(T first, T second, T third) : x(first), y(second), z(third) {}

        T x{}; //!< First component
        T y{}; //!< Second component
        T z{}; //!< Third component
    };

    /// Four components, for vec4 uniforms (colours, source rectangles). Copied by value.
    template <typename T>
    class Vector4
    {
    public:
        /// All components zero.
        Vector4() = default;
        /// From its four components.
        Vector4(T first, T second, T third, T fourth) : x(first), y(second), z(third), w(fourth) {}

        T x{}; //!< First component
        T y{}; //!< Second component
        T z{}; //!< Third component
        T w{}; //!< Fourth component
    };
}
