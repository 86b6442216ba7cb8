// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace JX
{
    // Decodes the PNG file held in `bytes` (any other format is refused) into a malloc block of
    // width * height * channels bytes, 1 to 4 channels of 8 bits, bottom row first when
    // `flipVertically`. Null when the file is refused or damaged; the out-parameters then hold
    // nothing defined. The checks against FileSystem's image limits and the chunk layout are made
    // on the bytes before anything is decoded; `bytes` may be changed on the way (palette padding).
    // Implemented in StbImage.cpp, beside the decoder whose weaknesses the checks cover.
    unsigned char* DecodePng(std::string& bytes, bool flipVertically, int& width, int& height, int& channels);
}
