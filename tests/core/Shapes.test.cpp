// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Shapes.h"

#include "ValuePrinters.h"

#include <gtest/gtest.h>

#include <type_traits>

using JX::Rectanglef;
using JX::Rectanglei;

// Trivial copying means a rectangle can be moved as raw bytes; a user-written copy constructor or
// destructor would stop the build here.
static_assert(std::is_trivially_copyable_v<Rectanglef>);
static_assert(sizeof(Rectanglei) == 4 * sizeof(int));

TEST(Rectangle, DefaultIsTheUnitSquareAtTheOrigin)
{
    // A default vector is all zeros, so the 1 by 1 size has to come from the rectangle's own
    // default.
    const Rectanglef f;
    EXPECT_EQ(f.position, JX::Vector2f(0, 0));
    EXPECT_EQ(f.size, JX::Vector2f(1, 1));

    const Rectanglei i;
    EXPECT_EQ(i.position, JX::Vector2i(0, 0));
    EXPECT_EQ(i.size, JX::Vector2i(1, 1));
}

TEST(Rectangle, AccessorsReadPositionAndSize)
{
    const Rectanglef r(2, 3, 4, 5);
    EXPECT_EQ(r.x(), 2.0f);
    EXPECT_EQ(r.y(), 3.0f);
    EXPECT_EQ(r.width(), 4.0f);
    EXPECT_EQ(r.height(), 5.0f);

    const Rectanglei negative(-7, -8, 9, 10);
    EXPECT_EQ(negative.x(), -7);
    EXPECT_EQ(negative.y(), -8);
    EXPECT_EQ(negative.width(), 9);
    EXPECT_EQ(negative.height(), 10);
}

TEST(Rectangle, VectorConstructorCopiesBothVectors)
{
    JX::Vector2i position(22, 0);
    JX::Vector2i size(512, 256);
    const Rectanglei r(position, size);
    // Changed after construction: if the rectangle referred to its sources, x and height would
    // both read 99 below.
    position.x = 99;
    size.y = 99;
    EXPECT_EQ(r.position, JX::Vector2i(22, 0));
    EXPECT_EQ(r.size, JX::Vector2i(512, 256));
}
