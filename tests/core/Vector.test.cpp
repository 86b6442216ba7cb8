// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Vector.h"

#include "ValuePrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

using JX::Vector2;
using JX::Vector2f;
using JX::Vector2i;
using JX::Vector2u;

// The record is the two components and nothing else.
static_assert(sizeof(Vector2f) == 8);
static_assert(sizeof(Vector2u) == 8);
static_assert(sizeof(Vector2i) == 8);
static_assert(sizeof(Vector2<double>) == 16);
// The vectors can be copied byte by byte; adding a virtual method or a custom copy constructor
// breaks this at compile time.
static_assert(std::is_trivially_copyable_v<Vector2f>);
static_assert(std::is_standard_layout_v<Vector2<double>>);
static_assert(sizeof(JX::Vector3<float>) == 12);
static_assert(sizeof(JX::Vector4<float>) == 16);
// Compound operators hand back a copy, not a reference.
static_assert(std::is_same_v<decltype(std::declval<Vector2f&>() += Vector2f()), Vector2f>);
// Because the result is a copy, (a -= b) -= c subtracts c from a temporary and leaves a changed by
// b alone.
static_assert(std::is_same_v<decltype(std::declval<Vector2f&>() -= Vector2f()), Vector2f>);
static_assert(std::is_same_v<decltype(std::declval<Vector2f&>() *= Vector2f()), Vector2f>);

namespace
{
    // The nearest float to pi is slightly off, so sines and cosines that should be 0 come out near
    // 1e-7. The rotation checks on floating-point vectors therefore allow 1e-6.
    constexpr float Pi = 3.14159265358979f;
}

TEST(Vector2, ConstructionStartsAtZero)
{
    EXPECT_EQ(Vector2f().x, 0.0f);
    EXPECT_EQ(Vector2f().y, 0.0f);
    EXPECT_EQ(Vector2<double>(), Vector2<double>(0, 0));
    EXPECT_EQ(Vector2u(3, 4).x, 3u);
    EXPECT_EQ(Vector2u(3, 4).y, 4u);
}

TEST(Vector2, ComparisonLooksAtBothComponents)
{
    EXPECT_TRUE(Vector2i(1, 2) == Vector2i(1, 2));
    // This pair differs only in y and the next only in x, so a comparison that skips either
    // component fails one of them.
    EXPECT_FALSE(Vector2i(1, 2) == Vector2i(1, 3));
    EXPECT_FALSE(Vector2i(1, 2) == Vector2i(0, 2));
    EXPECT_TRUE(Vector2i(1, 2) != Vector2i(2, 1));
    EXPECT_FALSE(Vector2i(1, 2) != Vector2i(1, 2));
}

TEST(Vector2, SumAndDifferenceAreComponentWise)
{
    EXPECT_EQ(Vector2f(1.5f, -2) + Vector2f(0.5f, 4), Vector2f(2, 2));
    EXPECT_EQ(Vector2i(1, 2) - Vector2i(5, -3), Vector2i(-4, 5));
}

TEST(Vector2, CompoundOperatorsChangeTheVectorAndReturnItsNewValue)
{
    Vector2i a(1, 2);
    const Vector2i sum = (a += Vector2i(10, 20));
    EXPECT_EQ(a, Vector2i(11, 22));
    EXPECT_EQ(sum, a);

    // Works on the (11, 22) left by the sum: 11 - 1 = 10 and 22 - 30 = -8. The product below
    // starts from that in turn, so the order of the steps matters.
    const Vector2i difference = (a -= Vector2i(1, 30));
    EXPECT_EQ(a, Vector2i(10, -8));
    EXPECT_EQ(difference, a);

    // Component by component, not a scalar.
    const Vector2i product = (a *= Vector2i(3, -2));
    EXPECT_EQ(a, Vector2i(30, 16));
    EXPECT_EQ(product, a);
}

TEST(Vector2, ScalingConvertsBackToTheComponentType)
{
    EXPECT_EQ(Vector2f(1.5f, -2) * 2.0f, Vector2f(3, -4));
    // The factor is a float even for double vectors. 0.5 is exact in both types, but narrowing the
    // 0.1 component to float on the way would change the result.
    EXPECT_EQ(Vector2<double>(0.1, 3) * 0.5f, Vector2<double>(0.1 * 0.5, 1.5));
    // Integers truncate toward zero.
    EXPECT_EQ(Vector2i(3, -3) * 0.5f, Vector2i(1, -1));
    EXPECT_EQ(Vector2u(512, 256) * 0.25f, Vector2u(128, 64));
    // The exact products are 10.5 and 13.5, and both lose their fraction; rounding to nearest
    // would turn 13.5 into 14.
    EXPECT_EQ(Vector2u(7, 9) * 1.5f, Vector2u(10, 13));
}

TEST(Vector2, IntegerScalingSaturatesInsteadOfOverflowing)
{
    // Out-of-range conversions are undefined behaviour; the sanitizer build would stop here.
    EXPECT_EQ(Vector2u(3, 0) * -1.0f, Vector2u(0, 0));
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    // Both products lie far outside the int range, so each component stops at the limit on its own
    // side.
    EXPECT_EQ(Vector2i(max, min) * 4.0f, Vector2i(max, min));
    // NaN is neither above nor below a limit, so clamping alone does not settle it; the expected
    // result is zero.
    EXPECT_EQ(Vector2i(1, 1) * std::nanf(""), Vector2i(0, 0));
    EXPECT_EQ(Vector2u(1, 1) * std::numeric_limits<float>::infinity(),
              Vector2u(std::numeric_limits<unsigned int>::max(), std::numeric_limits<unsigned int>::max()));
}

TEST(Vector2, RotatesCounterClockwiseInRadians)
{
    Vector2f about(1, 0);
    about.rotate(Pi / 2);
    EXPECT_NEAR(about.x, 0.0f, 1e-6f);
    EXPECT_NEAR(about.y, 1.0f, 1e-6f);

    Vector2f aroundCenter(3, 1);
    // The offset from the centre is (1, 0). Half a turn makes it (-1, 0), and adding the centre
    // (2, 1) back gives (1, 1).
    aroundCenter.rotate(Pi, Vector2f(2, 1));
    EXPECT_NEAR(aroundCenter.x, 1.0f, 1e-6f);
    EXPECT_NEAR(aroundCenter.y, 1.0f, 1e-6f);

    Vector2<double> precise(0, 2);
    // A negative angle turns clockwise, taking (0, 2) to (2, 0). The angle is still a float here,
    // so the double result is no closer than that allows.
    precise.rotate(-Pi / 2);
    EXPECT_NEAR(precise.x, 2.0, 1e-6);
    EXPECT_NEAR(precise.y, 0.0, 1e-6);
}

TEST(Vector2, IntegerRotationRoundsToNearest)
{
    Vector2i quarter(10, 0);
    quarter.rotate(Pi / 2);
    EXPECT_EQ(quarter, Vector2i(0, 10));

    // (10, 0) at 45 degrees is (7.07, 7.07).
    Vector2i diagonal(10, 0);
    diagonal.rotate(Pi / 4);
    EXPECT_EQ(diagonal, Vector2i(7, 7));

    Vector2i aroundCenter(5, 5);
    // The offset (1, 1) becomes about (-1, -1), which gives (3, 3) around (4, 4). Unlike scaling,
    // which truncates, rotation rounds, so a value a hair off a whole number still lands on it.
    aroundCenter.rotate(Pi, Vector2i(4, 4));
    EXPECT_EQ(aroundCenter, Vector2i(3, 3));

    // Unsigned components cannot go below zero.
    Vector2u unsignedHalfTurn(1, 2);
    // The exact result is (-1, -2); both components stop at 0 instead of wrapping to huge values.
    unsignedHalfTurn.rotate(Pi);
    EXPECT_EQ(unsignedHalfTurn, Vector2u(0, 0));
}

TEST(Vector3And4, HoldTheirComponentsInOrder)
{
    const JX::Vector3<float> v3(1, 2, 3);
    EXPECT_EQ(v3.x, 1.0f);
    EXPECT_EQ(v3.y, 2.0f);
    EXPECT_EQ(v3.z, 3.0f);

    const JX::Vector4<float> v4(1, 2, 3, 4);
    float components[4] = {};
    static_assert(std::is_trivially_copyable_v<JX::Vector4<float>>);
    // Reads the vector as four consecutive floats, which shows the memory order x, y, z, w and not
    // just what the named members hold. The copy fits exactly because the size is asserted to be
    // 16 bytes above.
    std::memcpy(components, &v4, sizeof components);
    EXPECT_EQ(components[0], 1.0f);
    EXPECT_EQ(components[1], 2.0f);
    EXPECT_EQ(components[2], 3.0f);
    EXPECT_EQ(components[3], 4.0f);

    const JX::Vector4<float> zero;
    EXPECT_EQ(zero.w, 0.0f);
    EXPECT_EQ(JX::Vector3<float>().z, 0.0f);
}
