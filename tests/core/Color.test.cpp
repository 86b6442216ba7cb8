// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/Color.h"

#include "ValuePrinters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

using JX::Color;

// The size and trivial copyability pinned here let a Color be handled as four raw bytes, which the
// memcpy in the memory order test depends on.
static_assert(sizeof(Color) == 4);
static_assert(std::is_trivially_copyable_v<Color>);

TEST(Color, ConstructorsFillTheChannels)
{
    struct Row
    {
        const char* name;
        Color color;
        unsigned char r, g, b, a;
    };
    // Color() and Color(0) differ only in alpha: the first is fully transparent, the second
    // opaque.
    const Row rows[] = {
        {"default", Color(), 0, 0, 0, 0},
        {"grey 0 is opaque black", Color(0), 0, 0, 0, 255},
        {"grey 128", Color(128), 128, 128, 128, 255},
        {"grey 255 is opaque white", Color(255), 255, 255, 255, 255},
        {"rgb is opaque", Color(1, 2, 3), 1, 2, 3, 255},
        {"rgba", Color(1, 2, 3, 4), 1, 2, 3, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.color.r, row.r);
        EXPECT_EQ(row.color.g, row.g);
        EXPECT_EQ(row.color.b, row.b);
        EXPECT_EQ(row.color.a, row.a);
    }
}

TEST(Color, MemoryOrderIsRedGreenBlueAlpha)
{
    // Four different values, so any two channels swapped in memory would show.
    const Color color(10, 20, 30, 40);
    unsigned char bytes[4] = {};
    std::memcpy(bytes, &color, sizeof bytes);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 20);
    EXPECT_EQ(bytes[2], 30);
    EXPECT_EQ(bytes[3], 40);
}

TEST(Color, ComparesAllFourChannels)
{
    EXPECT_EQ(Color(5, 6, 7, 8), Color(5, 6, 7, 8));
    // Only alpha differs, so a comparison that stopped after blue would fail here.
    EXPECT_NE(Color(5, 6, 7, 8), Color(5, 6, 7, 9));
    // The three-argument form fills in alpha 255, which must not equal 0.
    EXPECT_NE(Color(5, 6, 7), Color(5, 6, 7, 0));
    EXPECT_EQ(Color(9), Color(9, 9, 9, 255));
}
