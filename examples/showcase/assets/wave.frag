#version 330 core
// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT
in vec2 TexCoord;
in vec2 QuadPosition;
out vec4 FragColor;

// Set by the engine on every textured draw.
uniform sampler2D u_texture0;
uniform vec4 u_color;
// Set by the showcase once per frame: seconds since it started.
uniform float u_time;

void main()
{
    // A wave runs up the picture: each row is pushed sideways a little, further as time goes on.
    vec2 uv = TexCoord;
    uv.x += 0.03 * sin(uv.y * 14.0 - u_time * 5.0);
    vec4 texel = texture(u_texture0, uv);

    // A rainbow that drifts across the quad and cycles with time, blended over the picture.
    vec3 rainbow = 0.5 + 0.5 * cos(u_time * 1.5 + (QuadPosition.x + QuadPosition.y) * 3.0 + vec3(0.0, 2.1, 4.2));
    FragColor = vec4(mix(texel.rgb, texel.rgb * rainbow * 1.6, 0.45), texel.a) * u_color;
}
