// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// glCheck(statement) runs a GL call. Built with JX_GL_CHECK it then reports any pending
// glGetError() value with the file, line and statement, under the logger "OpenGL".
// Without it the macro is the bare statement: no extra GL call, no extra log line, so call
// traces and compared output stay exactly as they are.
// The expansion names GL functions: the including unit needs <glad/gl.h>.

namespace JX
{
    namespace Detail
    {
        // Logs every error GL has queued since the last check. Defined in GlCheck.cpp, which only
        // JX_GL_CHECK builds of the engine compile, and the tests of the report.
        void ReportGlErrors(const char* file, unsigned line, const char* statement);
    }
}

#ifdef JX_GL_CHECK

#define glCheck(statement)                                            \
    do                                                                \
    {                                                                 \
        statement;                                                    \
        ::JX::Detail::ReportGlErrors(__FILE__, __LINE__, #statement); \
    } while (false)

#else

#define glCheck(statement) statement

#endif
