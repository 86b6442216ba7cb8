// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/VertexArray.h"

#include "Core/Logger.h"
#include "GlCheck.h"
#include "OpenGL/Context.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace JX
{
    namespace
    {
        // Positions and texture coordinates go to GL as two tightly packed floats each.
        static_assert(sizeof(Vector2f) == 2 * sizeof(float), "Vector2f must be two packed floats");
        static_assert(sizeof(int) == 4, "indices are uploaded as 32-bit integers");

        // A count as GL takes it.
        GLsizei ToCount(std::size_t count)
        {
            return static_cast<GLsizei>(std::min<std::size_t>(count, INT32_MAX));
        }

        // Deletes the buffer if there is one and forgets its name.
        void DeleteBuffer(GLuint& buffer)
        {
            if (buffer == 0)
                return;
            glCheck(glDeleteBuffers(1, &buffer));
            buffer = 0;
        }
    }

    VertexArray::VertexArray()
    {
        link();
    }

    VertexArray::~VertexArray()
    {
        unlink();
    }

    void VertexArray::bind()
    {
        Context::BindVertexArray(m_VertexArrayID);
    }

    void VertexArray::unbind()
    {
        Context::BindVertexArray(0);
    }

    void VertexArray::allocate()
    {
        // The index and texture coordinate buffers are created by their first entry; linked
        // again after a release, an object that already holds entries gets them back at once.
        glCheck(glGenVertexArrays(1, &m_VertexArrayID));
        glCheck(glGenBuffers(1, &m_VertexBufferID));
        if (!m_Indices.empty())
            generateIndexBuffer();
        if (!m_TextureCoordinates.empty())
            generateTextureCoordinateBuffer();
    }

    void VertexArray::release()
    {
        if (m_VertexArrayID != 0)
        {
            glCheck(glDeleteVertexArrays(1, &m_VertexArrayID));
            m_VertexArrayID = 0;
        }
        // The index and texture coordinate buffers exist only once their first entry was added.
        DeleteBuffer(m_VertexBufferID);
        DeleteBuffer(m_IndexBufferID);
        DeleteBuffer(m_TextureCoordinateBufferID);
        // The flags describe buffers, which are gone.
        m_HasIndices = false;
        m_HasTextureCoordinates = false;
        m_UploadedVertexCount = 0;
        m_UploadedIndexCount = 0;
    }

    void VertexArray::generateIndexBuffer()
    {
        glCheck(glGenBuffers(1, &m_IndexBufferID));
        m_HasIndices = true;
    }

    void VertexArray::generateTextureCoordinateBuffer()
    {
        glCheck(glGenBuffers(1, &m_TextureCoordinateBufferID));
        m_HasTextureCoordinates = true;
    }

    void VertexArray::addVertice(Vector2f position)
    {
        m_Vertices.push_back(position);
    }

    void VertexArray::addVertices(const Vector2f* positions, unsigned count)
    {
        if (positions == nullptr || count == 0)
            return;
        m_Vertices.insert(m_Vertices.end(), positions, positions + count);
    }

    void VertexArray::addVertices(const std::vector<Vector2f>& positions)
    {
        m_Vertices.insert(m_Vertices.end(), positions.begin(), positions.end());
    }

    void VertexArray::addTextureCoordinate(Vector2f coordinate)
    {
        // A released object makes its buffers when it is linked again.
        if (!m_HasTextureCoordinates && isLinked())
            generateTextureCoordinateBuffer();
        m_TextureCoordinates.push_back(coordinate);
    }

    void VertexArray::addTextureCoordinates(const std::vector<Vector2f>& coordinates)
    {
        for (const Vector2f& coordinate : coordinates)
            addTextureCoordinate(coordinate);
    }

    void VertexArray::addIndex(int index)
    {
        if (!m_HasIndices && isLinked())
            generateIndexBuffer();
        m_Indices.push_back(index);
    }

    void VertexArray::addIndices(const std::vector<int>& indices)
    {
        for (int index : indices)
            addIndex(index);
    }

    void VertexArray::clear()
    {
        m_Vertices.clear();
        m_Indices.clear();
        m_TextureCoordinates.clear();
    }

    void VertexArray::uploadVertexArrayData()
    {
        // A released array has no buffers to fill, and perhaps no context either.
        if (!isLinked())
            return;
        // An index past the positions would make every indexed draw read past the vertex buffer.
        // Nothing is uploaded then: the buffers keep the last geometry that passed (none, when
        // none ever did), and draws, whose counts never pass the last upload's, read only that.
        if (m_HasIndices)
        {
            const std::size_t vertexCount = m_Vertices.size();
            const auto outside = std::find_if(m_Indices.begin(), m_Indices.end(), [vertexCount](int index) {
                return index < 0 || static_cast<std::size_t>(index) >= vertexCount;
            });
            if (outside != m_Indices.end())
            {
                Logger::Log("VertexArray",
                            "Index " + std::to_string(*outside) + " names no vertex (there are " +
                                std::to_string(vertexCount) + ")! Upload refused",
                            Logger::LOG_WARNING);
                return;
            }
        }
        // The attribute and element-buffer state lands in this vertex array object.
        bind();

        glCheck(glBindBuffer(GL_ARRAY_BUFFER, m_VertexBufferID));
        glCheck(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vector2f) * m_Vertices.size()),
                             m_Vertices.data(), GL_STATIC_DRAW));
        glCheck(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2f), nullptr));
        glCheck(glEnableVertexAttribArray(0));
        m_UploadedVertexCount = static_cast<unsigned>(m_Vertices.size());

        if (m_HasIndices)
        {
            glCheck(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBufferID));
            glCheck(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(int) * m_Indices.size()),
                                 m_Indices.data(), GL_STATIC_DRAW));
            m_UploadedIndexCount = static_cast<unsigned>(m_Indices.size());
        }

        if (m_HasTextureCoordinates)
        {
            // Attribute 1 is read for every vertex drawn: fewer coordinates than positions would
            // make a draw read past this buffer, so the missing ones go up as (0, 0).
            const std::vector<Vector2f>* coordinates = &m_TextureCoordinates;
            std::vector<Vector2f> padded;
            if (m_TextureCoordinates.size() < m_Vertices.size())
            {
                padded = m_TextureCoordinates;
                padded.resize(m_Vertices.size(), Vector2f(0.0f, 0.0f));
                coordinates = &padded;
            }
            glCheck(glBindBuffer(GL_ARRAY_BUFFER, m_TextureCoordinateBufferID));
            glCheck(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vector2f) * coordinates->size()),
                                 coordinates->data(), GL_STATIC_DRAW));
            glCheck(glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2f), nullptr));
            glCheck(glEnableVertexAttribArray(1));
        }
    }

    void VertexArray::draw()
    {
        bind();
        // Arrays changed since the last upload must not make GL read past what its buffers hold.
        if (m_HasIndices)
        {
            const std::size_t count = std::min<std::size_t>(m_Indices.size(), m_UploadedIndexCount);
            glCheck(glDrawElements(GL_TRIANGLES, ToCount(count), GL_UNSIGNED_INT, nullptr));
        }
        else
        {
            const std::size_t count = std::min<std::size_t>(m_Vertices.size(), m_UploadedVertexCount);
            glCheck(glDrawArrays(GL_TRIANGLES, 0, ToCount(count)));
        }
    }
}
