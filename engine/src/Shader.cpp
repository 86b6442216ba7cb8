// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Shader.h"

#include "Core/FileSystem.h"
#include "Core/Logger.h"
#include "EngineUniforms.h"
#include "GlCheck.h"
#include "OpenGL/Context.h"
#include "OpenGL/RenderTexture.h"
#include "OpenGL/Texture.h"

#include <glad/gl.h>

#include <string>
#include <utility>

namespace JX
{
    namespace
    {
        // GL's info logs are read into buffers of this size.
        constexpr GLsizei InfoLogSize = 512;

        // Names of the engine's uniforms, by Detail::EngineUniform.
        constexpr const char* EngineUniformNames[Detail::UNIFORM_COUNT] = {"u_projectionMatrix", "u_modelMatrix",
                                                                           "u_color", "u_textureSource", "u_texture0"};

        // A render texture's colour texture name; 0 without one.
        unsigned ColorTextureID(const Texture* texture)
        {
            return texture != nullptr ? texture->getTextureID() : 0;
        }

        // The stage's name in compile failure messages.
        const char* StageName(Shader::ShaderType type)
        {
            return type == Shader::SHADER_VERTEX ? "VERTEX" : "FRAGMENT";
        }

        // Compiles `source` into `shader`; logs the driver's info log and returns false on failure.
        bool CompileInto(GLuint shader, Shader::ShaderType type, const char* source)
        {
            // GL gives no defined result for a null text; an empty one fails to compile like any bad source.
            if (source == nullptr)
                source = "";

            GLint status = 0;
            glCheck(glShaderSource(shader, 1, &source, nullptr));
            glCheck(glCompileShader(shader));
            glCheck(glGetShaderiv(shader, GL_COMPILE_STATUS, &status));
            if (status != 0)
                return true;

            char log[InfoLogSize] = {};
            glCheck(glGetShaderInfoLog(shader, InfoLogSize, nullptr, log));
            Logger::Log("ShaderCompiler", std::string(StageName(type)) + "::COMPILING_SHADER_FAILED\n" + log,
                        Logger::LOG_ERROR);
            return false;
        }

        // Attaches both stages to `program` and links it; logs the driver's info log and returns false on failure.
        bool LinkInto(GLuint program, GLuint vertexShader, GLuint fragmentShader)
        {
            GLint status = 0;
            glCheck(glAttachShader(program, vertexShader));
            glCheck(glAttachShader(program, fragmentShader));
            glCheck(glLinkProgram(program));
            glCheck(glGetProgramiv(program, GL_LINK_STATUS, &status));
            if (status != 0)
                return true;

            char log[InfoLogSize] = {};
            glCheck(glGetProgramInfoLog(program, InfoLogSize, nullptr, log));
            Logger::Log("ShaderLinker", std::string("LINKING_SHADER_FAILED\n") + log, Logger::LOG_ERROR);
            return false;
        }
    }

    Shader::Shader(const char* vertexSource, const char* fragmentSource)
    {
        link();
        compileShader(SHADER_VERTEX, vertexSource);
        compileShader(SHADER_FRAGMENT, fragmentSource);
        linkShader();
    }

    Shader::Shader(std::string vertexPath, std::string fragmentPath)
    {
        link();
        // A text that cannot be read stays empty and fails to compile; the reader has logged why.
        std::string vertexSource;
        std::string fragmentSource;
        FileSystem::ReadFile(std::move(vertexPath), vertexSource, false);
        FileSystem::ReadFile(std::move(fragmentPath), fragmentSource, false);
        compileShader(SHADER_VERTEX, vertexSource.c_str());
        compileShader(SHADER_FRAGMENT, fragmentSource.c_str());
        linkShader();
    }

    Shader::~Shader()
    {
        unlink();
    }

    void Shader::bind()
    {
        Context::UseProgram(m_ProgramID);
    }

    void Shader::unbind()
    {
        Context::UseProgram(0);
    }

    void Shader::allocate()
    {
        glCheck(m_VertexShaderID = glCreateShader(GL_VERTEX_SHADER));
        glCheck(m_FragmentShaderID = glCreateShader(GL_FRAGMENT_SHADER));
        glCheck(m_ProgramID = glCreateProgram());
    }

    void Shader::release()
    {
        if (m_VertexShaderID != 0)
        {
            glCheck(glDeleteShader(m_VertexShaderID));
            m_VertexShaderID = 0;
        }
        if (m_FragmentShaderID != 0)
        {
            glCheck(glDeleteShader(m_FragmentShaderID));
            m_FragmentShaderID = 0;
        }
        if (m_ProgramID != 0)
        {
            glCheck(glDeleteProgram(m_ProgramID));
            m_ProgramID = 0;
        }
        m_IsLinkedProgram = false;
    }

    void Shader::compileShader(ShaderType type, const char* source)
    {
        if (type == SHADER_VERTEX)
            CompileInto(m_VertexShaderID, type, source);
        else if (type == SHADER_FRAGMENT)
            CompileInto(m_FragmentShaderID, type, source);
    }

    void Shader::linkShader()
    {
        m_IsLinkedProgram = LinkInto(m_ProgramID, m_VertexShaderID, m_FragmentShaderID);
    }

    bool Shader::isValid() const
    {
        // A stage that failed to compile fails the link too, so the link result answers for both.
        return m_ProgramID != 0 && m_IsLinkedProgram;
    }

    unsigned Shader::CompileShader(ShaderType type, const char* source)
    {
        if (type != SHADER_VERTEX && type != SHADER_FRAGMENT)
            return FailureValue;

        GLuint shader = 0;
        glCheck(shader = glCreateShader(type == SHADER_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER));
        // NOTE: a shader that fails to compile is not deleted; the caller only gets the failure value.
        if (!CompileInto(shader, type, source))
            return FailureValue;
        return shader;
    }

    unsigned Shader::LinkShader(unsigned vertexShader, unsigned fragmentShader)
    {
        GLuint program = 0;
        glCheck(program = glCreateProgram());
        // NOTE: neither the program nor the shaders are deleted on failure.
        if (!LinkInto(program, vertexShader, fragmentShader))
            return FailureValue;
        return program;
    }

    // Every setter makes the program current first: glUniform* acts on the current program.
    // The name is moved on, so a set costs one hash lookup and no string copy.
    void Shader::setUniformInteger(std::string name, int value)
    {
        bind();
        glCheck(glUniform1i(getUniformLocation(std::move(name)), value));
    }

    void Shader::setUniformFloat(std::string name, float value)
    {
        bind();
        glCheck(glUniform1f(getUniformLocation(std::move(name)), value));
    }

    void Shader::setUniformVector2f(std::string name, Vector2f value)
    {
        bind();
        glCheck(glUniform2f(getUniformLocation(std::move(name)), value.x, value.y));
    }

    void Shader::setUniformVector3f(std::string name, Vector3<float> value)
    {
        bind();
        glCheck(glUniform3f(getUniformLocation(std::move(name)), value.x, value.y, value.z));
    }

    void Shader::setUniformVector4f(std::string name, Vector4<float> value)
    {
        bind();
        glCheck(glUniform4f(getUniformLocation(std::move(name)), value.x, value.y, value.z, value.w));
    }

    void Shader::setUniformMatrix4(std::string name, glm::mat4 value)
    {
        bind();
        // glm stores columns one after the other, which is what GL reads when not transposing.
        glCheck(glUniformMatrix4fv(getUniformLocation(std::move(name)), 1, GL_FALSE, &value[0][0]));
    }

    int Shader::getUniformLocation(std::string name)
    {
        // Misses are cached as -1 too: a missing uniform is asked for and reported once.
        const auto cached = m_UniformLocations.find(name);
        if (cached != m_UniformLocations.end())
            return cached->second;

        GLint location = -1;
        glCheck(location = glGetUniformLocation(m_ProgramID, name.c_str()));
        if (location == -1)
            Logger::Log("Shader", "Cannot find uniform location for: " + name, Logger::LOG_WARNING);
        m_UniformLocations.emplace(std::move(name), location);
        return location;
    }

    namespace Detail
    {
        int EngineUniforms::Location(Shader& shader, EngineUniform uniform)
        {
            if (uniform < 0 || uniform >= UNIFORM_COUNT)
                return -1;
            int& location = shader.m_EngineUniformLocations[uniform];
            // Through the cache by name: GL is asked once per name, whichever way the name came first.
            if (location == Shader::UnresolvedLocation)
                location = shader.getUniformLocation(EngineUniformNames[uniform]);
            return location;
        }

        void EngineUniforms::SetInteger(Shader& shader, EngineUniform uniform, int value)
        {
            shader.bind();
            glCheck(glUniform1i(Location(shader, uniform), value));
        }

        void EngineUniforms::SetVector4f(Shader& shader, EngineUniform uniform, Vector4<float> value)
        {
            shader.bind();
            glCheck(glUniform4f(Location(shader, uniform), value.x, value.y, value.z, value.w));
        }

        void EngineUniforms::SetMatrix4(Shader& shader, EngineUniform uniform, const glm::mat4& value)
        {
            shader.bind();
            glCheck(glUniformMatrix4fv(Location(shader, uniform), 1, GL_FALSE, &value[0][0]));
        }

        void EngineUniforms::SetTexture(Shader& shader, EngineUniform sampler, int slot, const Texture& texture)
        {
            AssignTextureSlot(shader, sampler, slot, texture.getTextureID());
        }

        void EngineUniforms::SetRenderTexture(Shader& shader, EngineUniform sampler, int slot,
                                              const RenderTexture& renderTexture)
        {
            AssignTextureSlot(shader, sampler, slot, ColorTextureID(renderTexture.getColorTexture()));
        }

        void EngineUniforms::AssignTextureSlot(Shader& shader, EngineUniform sampler, int slot, unsigned textureID)
        {
            if (!shader.bindTextureSlot(slot, textureID))
                return;
            SetInteger(shader, sampler, slot);
            shader.m_TextureSlots[slot] = textureID;
        }
    }

    void Shader::setTexture(std::string name, int slot, const Texture& texture)
    {
        assignTextureSlot(std::move(name), slot, texture.getTextureID());
    }

    void Shader::setRenderTexture(std::string name, int slot, const RenderTexture& renderTexture)
    {
        assignTextureSlot(std::move(name), slot, ColorTextureID(renderTexture.m_ColorTexture));
    }

    bool Shader::bindTextureSlot(int slot, unsigned textureID)
    {
        if (slot > 31)
        {
            Logger::Log("Shader", "Texture slot " + std::to_string(slot) + " is over the limit of 31!",
                        Logger::LOG_WARNING);
            return false;
        }
        // GL has no unit below 0: such an entry would re-bind its texture on whatever unit is
        // active at every draw, in place of that unit's own texture.
        if (slot < 0)
        {
            Logger::Log("Shader", "Texture slot " + std::to_string(slot) + " is negative!", Logger::LOG_WARNING);
            return false;
        }

        bind();
        glCheck(glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(slot)));
        Context::BindTexture2D(textureID);
        return true;
    }

    void Shader::assignTextureSlot(std::string name, int slot, unsigned textureID)
    {
        if (!bindTextureSlot(slot, textureID))
            return;
        setUniformInteger(std::move(name), slot);
        m_TextureSlots[slot] = textureID;
    }

    void Shader::setupForDraw()
    {
        bind();
        // Every unit occurs once, so the order does not matter; the last one stays active.
        for (const auto& [slot, textureID] : m_TextureSlots)
        {
            glCheck(glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(slot)));
            Context::BindTexture2D(textureID);
        }
    }
}
