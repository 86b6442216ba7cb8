// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "icon.h"

#include "chip8.h"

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

    // One icon of `size` pixels square, every grid cell a square of size / 16 pixels.
    JX::Image IconImage(unsigned int size)
    {
        const unsigned int cell = size / ICON_GRID;
        std::vector<unsigned char> rgb(static_cast<std::size_t>(size) * size * 3, 0);
        for (const IconGlyph& glyph : ICON_GLYPHS)
        {
            for (unsigned int row = 0; row < GLYPH_ROWS; ++row)
            {
                // A glyph's row is the high nibble of its byte, leftmost pixel in the top bit.
                const unsigned char bits = CHIP8_FONTSET[glyph.digit * GLYPH_ROWS + row];
                for (unsigned int column = 0; column < GLYPH_COLUMNS; ++column)
                {
                    if ((bits & (0x80u >> column)) == 0)
                        continue;
                    for (unsigned int y = 0; y < cell; ++y)
                    {
                        const std::size_t line = static_cast<std::size_t>((ICON_GLYPH_TOP + row) * cell + y) * size;
                        const std::size_t first = line + (glyph.left + column) * cell;
                        for (std::size_t x = first; x < first + cell; ++x)
                            rgb[x * 3] = rgb[x * 3 + 1] = rgb[x * 3 + 2] = 255;
                    }
                }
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
