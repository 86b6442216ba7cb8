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

    // A GLSL program of one vertex and one fragment shader, with uniform setters by name over a
    // per-program location cache, and a table of texture units re-bound before every draw.
    // Compile and link failures are logged; the object stays live with its unusable program.
    // NOTE: Construct and use only while the context is current and the chain is up.
    class Shader : public Object
    {
    public:
        // Fixed underlying type: any int is a valid value, and those other than 0 and 1 are refused.
        enum ShaderType : int
        {
            SHADER_VERTEX = 0,
            SHADER_FRAGMENT = 1
        };

        // The uniforms the engine's own draws set: "u_projectionMatrix", "u_modelMatrix",
        // "u_color", "u_textureSource" and the sampler "u_texture0".
        enum EngineUniform : int
        {
            UNIFORM_PROJECTION_MATRIX = 0,
            UNIFORM_MODEL_MATRIX = 1,
            UNIFORM_COLOR = 2,
            UNIFORM_TEXTURE_SOURCE = 3,
            UNIFORM_TEXTURE0 = 4,
            UNIFORM_COUNT = 5
        };

        // Builds the program from two NUL-terminated GLSL texts.
        Shader(const char* vertexSource, const char* fragmentSource);
        // Reads both texts from files relative to the executable's directory, then builds.
        Shader(std::string vertexPath, std::string fragmentPath);
        ~Shader() override;

        void bind() override;
        void unbind() override;
        void allocate() override;
        void release() override;

        // Compiles `source` into this shader's own object of that stage.
        void compileShader(ShaderType type, const char* source);
        // Attaches both stages to this shader's program and links it.
        void linkShader();

        // Stand-alone builders; they return 0xFFFFFFFF on failure and delete nothing.
        static unsigned CompileShader(ShaderType type, const char* source);
        static unsigned LinkShader(unsigned vertexShader, unsigned fragmentShader);

        // Each setter makes the program current, then sets the uniform at its cached location.
        void setUniformInteger(std::string name, int value);
        void setUniformFloat(std::string name, float value);
        void setUniformVector2f(std::string name, Vector2f value);
        void setUniformVector3f(std::string name, Vector3<float> value);
        void setUniformVector4f(std::string name, Vector4<float> value);
        void setUniformMatrix4(std::string name, glm::mat4 value);

        // Location of `name`, asked of GL once per name; a missing uniform warns once and stays -1.
        int getUniformLocation(std::string name);

        // The same setters for the engine's own uniforms, which a draw sets several times over:
        // the location is kept in a slot, filled through getUniformLocation with the uniform's
        // name on first use, so every later set skips building the name and the map lookup.
        // GL calls, the one location query per name and the missing-uniform warning are those of
        // the setters by name.
        void setUniformInteger(EngineUniform uniform, int value);
        void setUniformVector4f(EngineUniform uniform, Vector4<float> value);
        void setUniformMatrix4(EngineUniform uniform, const glm::mat4& value);

        // Puts the texture on unit `slot` (0 to 31) and points the sampler `name` at it.
        // No copy is made: the texture must stay alive as long as the shader draws with it.
        void setTexture(std::string name, int slot, Texture& texture);
        // The same with a render texture's colour texture.
        void setRenderTexture(std::string name, int slot, RenderTexture& renderTexture);
        // Both for a sampler among the engine's own uniforms.
        void setTexture(EngineUniform sampler, int slot, Texture& texture);
        void setRenderTexture(EngineUniform sampler, int slot, RenderTexture& renderTexture);

        // Makes the program current and re-binds every recorded texture unit; call right before drawing.
        void setupForDraw();

        static constexpr unsigned FailureValue = 0xFFFFFFFFu; //!< Returned by the static builders on failure

    private:
        // Checks the slot, then binds `textureID` on unit `slot`; false when the slot is refused.
        bool bindTextureSlot(int slot, unsigned textureID);
        // bindTextureSlot, then points the sampler at the unit and records the texture.
        void assignTextureSlot(std::string name, int slot, unsigned textureID);
        void assignTextureSlot(EngineUniform sampler, int slot, unsigned textureID);
        // The slot's location, resolved by name on first use; -1 for a value outside the enumeration.
        int engineUniformLocation(EngineUniform uniform);

        static constexpr int UnresolvedLocation = -2; //!< Never a GL location: GL gives -1 or more

        unsigned int m_FragmentShaderID = 0;                 //!< GL_FRAGMENT_SHADER object
        unsigned int m_VertexShaderID = 0;                   //!< GL_VERTEX_SHADER object
        unsigned int m_ProgramID = 0;                        //!< GL program
        std::unordered_map<std::string, int> m_UniformLocations; //!< Name to location, misses (-1) included
        std::unordered_map<int, unsigned> m_TextureSlots;        //!< Texture unit to GL texture name
        int m_EngineUniformLocations[UNIFORM_COUNT] = {UnresolvedLocation, UnresolvedLocation, UnresolvedLocation,
                                                       UnresolvedLocation, UnresolvedLocation}; //!< By EngineUniform
    };
}
