// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Vector.h"
#include "OpenGL/Object.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <unordered_map>

namespace JX
{
    class RenderTexture;
    class Texture;
    namespace Detail
    {
        class EngineUniforms;
    }

    /// A GLSL program of one vertex and one fragment shader, with uniform setters by name over a
    /// per-program location cache, and a table of texture units re-bound before every draw.
    ///
    /// Compile and link failures are logged ("ShaderCompiler", "ShaderLinker") and construction
    /// goes on: the object stays live with its unusable program, and isValid() says so.
    ///
    /// Two constructors that look alike: **two C strings are GLSL source texts, two std::string
    /// are file paths.** A path written as a literal, `Shader("a.vert", "a.frag")`, is compiled
    /// as GLSL (and fails); write `Shader(std::string("a.vert"), std::string("a.frag"))`. A call
    /// that mixes the two kinds does not compile.
    ///
    /// NOTE: Construct and use only while the context is current and the chain is up.
    class Shader : public Object
    {
    public:
        /// The two stages of a program.
        /// Fixed underlying type: any int is a valid value, and those other than 0 and 1 are refused.
        enum ShaderType : int
        {
            SHADER_VERTEX = 0,  //!< "VERTEX" in messages
            SHADER_FRAGMENT = 1 //!< "FRAGMENT" in messages
        };

        /// SOURCES: builds the program from two NUL-terminated GLSL texts (not file names; for
        /// files pass two std::string). The texts are compiled at once and not kept.
        Shader(const char* vertexSource, const char* fragmentSource);
        /// FILES: reads both GLSL texts from files, relative paths from the executable's directory
        /// and absolute ones as they stand (not source texts; for those pass two C strings), then
        /// builds as the source form does. A file that cannot be read is logged by FileSystem
        /// and compiled as an empty text, which fails.
        Shader(std::string vertexPath, std::string fragmentPath);
        /// A source and a path, or a path and a source: refused at compile time, since it can
        /// only be a slip. Convert both to std::string for files, or both to C strings for sources.
        /// @{
        Shader(const char* vertexSource, std::string fragmentPath) = delete;
        Shader(std::string vertexPath, const char* fragmentSource) = delete;
        /// @}
        /// Deletes the program and both stages, unless the chain's teardown already has.
        ~Shader() override;

        /// Makes the program current (through Context::UseProgram).
        void bind() override;
        /// Makes no program current.
        void unbind() override;
        /// Creates the two shader objects and the program; run by link() at construction.
        void allocate() override;
        /// Deletes the two shader objects and the program; the shader is then no longer valid.
        void release() override;

        /// Whether the program can draw: the last link succeeded (which it does only when both
        /// stages compiled) and the program has not been released. False after a compile or link
        /// failure, a file that could not be read, and the chain's teardown. Makes no GL call.
        bool isValid() const;

        /// Compiles `source` into this shader's own object of that stage; a failure is logged.
        /// Takes effect on the program at the next linkShader().
        void compileShader(ShaderType type, const char* source);
        /// Attaches both stages to this shader's program and links it; a failure is logged and
        /// makes isValid() false, a success makes it true.
        void linkShader();

        /// Stand-alone builder: a new shader object of that stage, compiled from `source`. Returns
        /// its name, or FailureValue after the log line; a failed object is not deleted, and a type
        /// other than the two stages returns FailureValue without any GL call.
        static unsigned CompileShader(ShaderType type, const char* source);
        /// Stand-alone builder: a new program of the two shader objects, linked. Returns its name,
        /// or FailureValue after the log line; nothing is deleted on failure.
        static unsigned LinkShader(unsigned vertexShader, unsigned fragmentShader);

        /// Makes the program current, then sets the uniform `name` at its cached location. A name
        /// the program lacks warns once ("Cannot find uniform location for: ") and is ignored.
        /// @{
        void setUniformInteger(std::string name, int value);
        void setUniformFloat(std::string name, float value);
        void setUniformVector2f(std::string name, Vector2f value);
        void setUniformVector3f(std::string name, Vector3<float> value);
        void setUniformVector4f(std::string name, Vector4<float> value);
        void setUniformMatrix4(std::string name, glm::mat4 value);
        /// @}

        /// Location of `name`, asked of GL once per name; a missing uniform warns once and stays -1.
        int getUniformLocation(std::string name);

        /// Puts the texture on unit `slot` (0 to 31) and points the sampler `name` at it; a slot
        /// outside 0 to 31 is refused with a warning and changes nothing.
        /// No copy is made: the texture must stay alive as long as the shader draws with it.
        void setTexture(std::string name, int slot, const Texture& texture);
        /// The same with a render texture's colour texture, which must outlive the draws too.
        void setRenderTexture(std::string name, int slot, const RenderTexture& renderTexture);
        /// A temporary is refused at compile time: it would be gone, its GL name deleted, before
        /// the draw that samples it.
        /// @{
        void setTexture(std::string name, int slot, const Texture&& texture) = delete;
        void setRenderTexture(std::string name, int slot, const RenderTexture&& renderTexture) = delete;
        /// @}

        /// Makes the program current and re-binds every recorded texture unit; call right before
        /// drawing. The last unit re-bound stays the active one.
        void setupForDraw();

        static constexpr unsigned FailureValue = 0xFFFFFFFFu; //!< Returned by the static builders on failure

    private:
        /// The engine's draws set their uniforms through location slots of their own.
        friend class Detail::EngineUniforms;

        /// Checks the slot, then binds `textureID` on unit `slot`; false when the slot is refused.
        bool bindTextureSlot(int slot, unsigned textureID);
        /// bindTextureSlot, then points the sampler at the unit and records the texture.
        void assignTextureSlot(std::string name, int slot, unsigned textureID);

        static constexpr int EngineUniformSlots = 5;  //!< One location slot per engine uniform
        static constexpr int UnresolvedLocation = -2; //!< Never a GL location: GL gives -1 or more

        unsigned int m_FragmentShaderID = 0;                     //!< GL_FRAGMENT_SHADER object
        unsigned int m_VertexShaderID = 0;                       //!< GL_VERTEX_SHADER object
        unsigned int m_ProgramID = 0;                            //!< GL program
        std::unordered_map<std::string, int> m_UniformLocations; //!< Name to location, misses (-1) included
        std::unordered_map<int, unsigned> m_TextureSlots;        //!< Texture unit to GL texture name
        bool m_IsLinkedProgram = false;                          //!< The last link succeeded
        int m_EngineUniformLocations[EngineUniformSlots] = {UnresolvedLocation, UnresolvedLocation, UnresolvedLocation,
                                                            UnresolvedLocation,
                                                            UnresolvedLocation}; //!< Engine uniform locations
    };
}
