// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Built into the engine only with JX_GL_CHECK; the tests of the report compile it themselves.
#include "GlCheck.h"

#include "Core/Logger.h"

#include <glad/gl.h>

#include <string>

namespace JX
{
    namespace Detail
    {
        void ReportGlErrors(const char* file, unsigned line, const char* statement)
        {
            // Bounded: without a current context some drivers report the same error forever.
            for (int i = 0; i < 16; ++i)
            {
                const GLenum error = glGetError();
                if (error == GL_NO_ERROR)
                    return;
                Logger::Log("OpenGL",
                            std::string(file) + ":" + std::to_string(line) + ": error " + std::to_string(error) +
                                " after " + statement,
                            Logger::LOG_ERROR);
            }
        }
    }
}
