// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

// glCheck(statement) runs a GL call. Built with JX_GL_CHECK it then reports any pending
// glGetError() value with the file, line and statement, under the logger "OpenGL".
// Without it the macro is the bare statement: no extra GL call, no extra log line, so call
// traces and compared output stay exactly as they are.
// The expansion names GL functions: the including unit needs <glad/gl.h>.

#ifdef JX_GL_CHECK

namespace JX
{
    namespace Detail
    {
        // Logs every error GL has queued since the last check.
        void ReportGlErrors(const char* file, unsigned line, const char* statement);
    }
}

#define glCheck(statement)                                            \
    do                                                                \
    {                                                                 \
        statement;                                                    \
        ::JX::Detail::ReportGlErrors(__FILE__, __LINE__, #statement); \
    } while (false)

#else

#define glCheck(statement) statement

#endif
