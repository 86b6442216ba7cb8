// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// The library's built-in geometry and GLSL, defined at file scope by ObjectLibrary.cpp (the
// names and placement are part of the engine's interface). Internal: the tests read them here,
// so a change of type is a compile error rather than a mismatch between two declarations.

#include "Core/Vector.h"

#include <vector>

extern std::vector<JX::Vector2f> defaultVertices;
extern std::vector<JX::Vector2f> defaultTextureCoordinates;
extern std::vector<int> defaultIndices;
extern const char* defaultTexturedVertexShaderSource;
extern const char* defaultTexturedFragmentShaderSource;
extern const char* defaultColoredVertexShaderSource;
extern const char* defaultColoredFragmentShaderSource;
