// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "icon.h"

#include "chip8.h"

#include <cstddef>
#include <vector>

namespace
{
    constexpr unsigned int ICON_GRID = 16;
    constexpr unsigned int ICON_SIZES[] = {16, 32, 48};
    // The glyphs and where their top-left corners sit on the grid, as in the SVG's path.
    constexpr unsigned int ICON_GLYPH_TOP = 5;
    struct IconGlyph
    {
        unsigned int digit;
        unsigned int left;
    };
    constexpr IconGlyph ICON_GLYPHS[] = {{0xC, 3}, {0x8, 9}};
    constexpr unsigned int GLYPH_ROWS = 5;
    constexpr unsigned int GLYPH_COLUMNS = 4;

    // Whether the grid cell in `column` and `row` (from the top) is white.
    bool IconCellLit(unsigned int column, unsigned int row)
    {
        for (const IconGlyph& glyph : ICON_GLYPHS)
        {
            if (row < ICON_GLYPH_TOP || row >= ICON_GLYPH_TOP + GLYPH_ROWS || column < glyph.left ||
                column >= glyph.left + GLYPH_COLUMNS)
                continue;
            // A glyph's row is the high nibble of its byte, leftmost pixel in the top bit.
            const unsigned char bits = CHIP8_FONTSET[glyph.digit * GLYPH_ROWS + (row - ICON_GLYPH_TOP)];
            return (bits & (0x80u >> (column - glyph.left))) != 0;
        }
        return false;
    }

    // One icon of `size` pixels square, every grid cell a square of size / 16 pixels.
    JX::Image IconImage(unsigned int size)
    {
        const unsigned int cell = size / ICON_GRID;
        std::vector<unsigned char> rgb;
        rgb.reserve(std::size_t{size} * size * 3);
        for (unsigned int y = 0; y < size; ++y)
        {
            for (unsigned int x = 0; x < size; ++x)
            {
                const unsigned char value = IconCellLit(x / cell, y / cell) ? 255 : 0;
                rgb.insert(rgb.end(), {value, value, value});
            }
        }
        return JX::Image(rgb, size, size, 3);
    }
}

std::vector<JX::Image> IconImages()
{
    std::vector<JX::Image> images;
    for (const unsigned int size : ICON_SIZES)
        images.push_back(IconImage(size));
    return images;
}
