// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Image.h"

#include <vector>

// The application's icon as packaging/desktop/chip8.svg draws it: "C8" in the machine's own font
// (CHIP8_FONTSET), white on black on a grid of 16 x 16, here at 16, 32 and 48 pixels square for
// JX::Window::setIcon.
std::vector<JX::Image> IconImages();
