#version 330 core
// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT
// The engine draws every sprite as its unit quad: attribute 0 is the corner position,
// attribute 1 its texture coordinate.
layout (location = 0) in vec2 vertexPosition;
layout (location = 1) in vec2 textureCoordinate;

// Set by the engine on whatever shader a sprite is drawn with.
uniform mat4 u_projectionMatrix;
uniform mat4 u_modelMatrix;
uniform vec4 u_textureSource;   // region of the texture: x, y, width, height

out vec2 TexCoord;
out vec2 QuadPosition;

void main()
{
    gl_Position = u_projectionMatrix * u_modelMatrix * vec4(vertexPosition, 0.0, 1.0);
    TexCoord = textureCoordinate * u_textureSource.zw + u_textureSource.xy;
    // 0 to 1 across the quad, whatever region of the texture is shown.
    QuadPosition = vertexPosition;
}
