// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Vector.h"
#include "OpenGL/Shader.h"

#include <glm/mat4x4.hpp>

namespace JX
{
    class RenderTexture;
    class Texture;

    namespace Detail
    {
        // The uniforms the engine's own draws set, for the setters that take a slot in place of
        // a name.
        enum EngineUniform : int
        {
            UNIFORM_PROJECTION_MATRIX = 0, // "u_projectionMatrix" (mat4)
            UNIFORM_MODEL_MATRIX = 1,      // "u_modelMatrix" (mat4)
            UNIFORM_COLOR = 2,             // "u_color" (vec4)
            UNIFORM_TEXTURE_SOURCE = 3,    // "u_textureSource" (vec4: x, y, width, height)
            UNIFORM_TEXTURE0 = 4,          // The sampler "u_texture0"
            UNIFORM_COUNT = 5              // Number of slots; not a uniform
        };

        // Shader's setters for the engine's own uniforms, which a draw sets several times over:
        // the location is kept in a slot of the shader, filled through getUniformLocation with
        // the uniform's name on first use, so every later set skips building the name and the
        // map lookup. GL calls, the one location query per name and the missing-uniform warning
        // are those of the setters by name; a value outside the enumeration sets location -1.
        class EngineUniforms
        {
        public:
            EngineUniforms() = delete;

            static void SetInteger(Shader& shader, EngineUniform uniform, int value);
            static void SetVector4f(Shader& shader, EngineUniform uniform, Vector4<float> value);
            static void SetMatrix4(Shader& shader, EngineUniform uniform, const glm::mat4& value);
            // Shader::setTexture and setRenderTexture for a sampler among the engine's uniforms.
            // No copy is made: the texture must outlive the draws that sample it.
            static void SetTexture(Shader& shader, EngineUniform sampler, int slot, const Texture& texture);
            static void SetRenderTexture(Shader& shader, EngineUniform sampler, int slot,
                                         const RenderTexture& renderTexture);

        private:
            static_assert(UNIFORM_COUNT == Shader::EngineUniformSlots, "one location slot per engine uniform");

            // The slot's location, resolved by name on first use; -1 outside the enumeration.
            static int Location(Shader& shader, EngineUniform uniform);
            static void AssignTextureSlot(Shader& shader, EngineUniform sampler, int slot, unsigned textureID);
        };
    }
}
