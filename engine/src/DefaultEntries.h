// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// The library's built-in geometry and GLSL, defined by ObjectLibrary.cpp. Internal: the tests
// read them here, so a change of type is a compile error rather than a mismatch between two
// declarations. They live in the engine's namespace, where a program's own globals of the same
// names (a `defaultIndices` of its own) never meet them at link time.

#include "Core/Vector.h"

#include <vector>

namespace JX
{
    extern const std::vector<Vector2f> defaultVertices;
    extern const std::vector<Vector2f> defaultTextureCoordinates;
    extern const std::vector<int> defaultIndices;
    extern const char* const defaultTexturedVertexShaderSource;
    extern const char* const defaultTexturedFragmentShaderSource;
    extern const char* const defaultColoredVertexShaderSource;
    extern const char* const defaultColoredFragmentShaderSource;
}
