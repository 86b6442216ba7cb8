// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "EngineUniforms.h"
#include "OpenGL/Shader.h"
#include "OpenGL/VertexArray.h"

#include <glm/mat4x4.hpp>

namespace JX
{
    namespace Detail
    {
        // The frame every engine draw shares: projection and model first, then what the draw
        // sets itself (`setRest`, given the shader), then the program made ready and the vertex
        // array drawn. The uniform order is the draw's GL call order, which callers can trace.
        template <typename SetRest>
        void DrawQuad(Shader& shader, VertexArray& vertexArray, const glm::mat4& projection, const glm::mat4& model,
                      SetRest&& setRest)
        {
            EngineUniforms::SetMatrix4(shader, UNIFORM_PROJECTION_MATRIX, projection);
            EngineUniforms::SetMatrix4(shader, UNIFORM_MODEL_MATRIX, model);
            setRest(shader);
            shader.setupForDraw();
            vertexArray.draw();
        }
    }
}
