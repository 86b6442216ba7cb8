#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace JX
{
    // Two components, copied by value everywhere. Members start at zero.
    template <typename T>
    class Vector2
    {
    public:
        Vector2() = default;
        Vector2(T x, T y) : x(x), y(y) {}

        bool operator==(Vector2<T> other) const { return x == other.x && y == other.y; }
        bool operator!=(Vector2<T> other) const { return !(*this == other); }

        Vector2<T> operator+(Vector2<T> other) const { return Vector2<T>(x + other.x, y + other.y); }
        Vector2<T> operator-(Vector2<T> other) const { return Vector2<T>(x - other.x, y - other.y); }

        // Scales both components. Integer vectors truncate toward zero and saturate at the
        // limits of T (a negative result is 0 for unsigned vectors).
        Vector2<T> operator*(float factor) const
        {
            if constexpr (std::is_floating_point_v<T>)
                return Vector2<T>(static_cast<T>(x * factor), static_cast<T>(y * factor));
            else
                return Vector2<T>(toInteger(std::trunc(static_cast<double>(x) * factor)),
                                  toInteger(std::trunc(static_cast<double>(y) * factor)));
        }

        // Compound operators return the new value as a copy, not a reference.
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
        // Component-wise product; scaling by a number is operator*.
        Vector2<T> operator*=(Vector2<T> other)
        {
            x *= other.x;
            y *= other.y;
            return *this;
        }

        // Rotates in place about the origin; radians, counter-clockwise. Integer vectors round
        // to the nearest value (halves away from zero), saturating like operator*.
        void rotate(float angle) { rotate(angle, Vector2<T>()); }

        // Rotates in place about `center`; radians, counter-clockwise. Integer vectors round.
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

        T x{};
        T y{};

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

    using Vector2f = Vector2<float>;
    using Vector2u = Vector2<unsigned int>;
    using Vector2i = Vector2<int>;

    // Three components, used for vec3 uniforms.
    template <typename T>
    class Vector3
    {
    public:
        Vector3() = default;
        Vector3(T x, T y, T z) : x(x), y(y), z(z) {}

        T x{};
        T y{};
        T z{};
    };

    // Four components, used for vec4 uniforms (colours, source rectangles).
    template <typename T>
    class Vector4
    {
    public:
        Vector4() = default;
        Vector4(T x, T y, T z, T w) : x(x), y(y), z(z), w(w) {}

        T x{};
        T y{};
        T z{};
        T w{};
    };
}
