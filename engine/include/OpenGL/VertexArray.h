// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Vector.h"
#include "OpenGL/Object.h"

#include <vector>

namespace JX
{
    /// 2D geometry held twice: CPU-side arrays the application fills, and a GL vertex array
    /// object with its buffers that uploadVertexArrayData() copies them into. Drawn as triangles:
    /// positions are attribute 0, texture coordinates attribute 1.
    /// Nothing in its making can fail, so it has no isValid(); Object::isLinked() tells whether
    /// it still holds its GL names.
    /// NOTE: Construct and use only while the context is current and the chain is up.
    class VertexArray : public Object
    {
    public:
        /// Empty arrays, a vertex array object and a vertex buffer; nothing uploaded.
        VertexArray();
        /// Deletes the GL names, unless the chain's teardown already has.
        ~VertexArray() override;

        /// Binds the vertex array object (through Context::BindVertexArray).
        void bind() override;
        /// Binds vertex array 0.
        void unbind() override;
        /// Creates the vertex array object and the vertex buffer, and the index and texture
        /// coordinate buffers if their arrays already hold entries; run by link().
        void allocate() override;
        /// Deletes every GL name; the CPU-side arrays stay, for an upload after the next link().
        void release() override;

        /// CPU-side only: nothing reaches GL until uploadVertexArrayData().
        void addVertice(Vector2f position);
        /// Appends `count` positions from `positions`, read during the call only; a null pointer
        /// or a count of 0 adds nothing. CPU-side only, as addVertice.
        void addVertices(const Vector2f* positions, unsigned count);
        /// Appends every position, in order. CPU-side only, as addVertice.
        void addVertices(const std::vector<Vector2f>& positions);
        /// The first coordinate creates the texture coordinate buffer (attribute 1); on a
        /// released object, the next link() does. One coordinate per vertex, in vertex order.
        void addTextureCoordinate(Vector2f coordinate);
        /// Appends every coordinate, in order, as addTextureCoordinate.
        void addTextureCoordinates(const std::vector<Vector2f>& coordinates);
        /// The first index creates the element buffer; from then on draws are indexed.
        void addIndex(int index);
        /// Appends every index, in order, as addIndex.
        void addIndices(const std::vector<int>& indices);
        /// Empties the CPU-side arrays; buffers and flags stay.
        void clear();

        /// Copies the arrays into the GL buffers; leaves this vertex array bound. An index that
        /// names no position (negative, or not below the number of positions) refuses the whole
        /// upload with a warning ("VertexArray"): no GL call is made, and the buffers keep what the
        /// last accepted upload put there (nothing, when there was none), which draws then use.
        /// Positions without a texture coordinate, once there are any, get (0, 0).
        void uploadVertexArrayData();
        /// Draws the triangles with whatever program is current; counts never exceed what the
        /// last upload holds.
        void draw();

    private:
        /// Create the lazy buffers and set their flags.
        void generateIndexBuffer();
        void generateTextureCoordinateBuffer();

        unsigned int m_VertexArrayID = 0;             //!< GL vertex array object
        unsigned int m_VertexBufferID = 0;            //!< Positions, attribute 0
        unsigned int m_TextureCoordinateBufferID = 0; //!< Texture coordinates, attribute 1 (lazy)
        unsigned int m_IndexBufferID = 0;             //!< Element buffer (lazy)
        std::vector<Vector2f> m_Vertices;             //!< Positions
        bool m_HasIndices = false;                    //!< Element buffer exists; draws are indexed
        std::vector<int> m_Indices;                   //!< Triangle indices into m_Vertices
        bool m_HasTextureCoordinates = false;         //!< Texture coordinate buffer exists
        std::vector<Vector2f> m_TextureCoordinates;   //!< One per vertex
        unsigned int m_UploadedVertexCount = 0;       //!< Positions in the vertex buffer
        unsigned int m_UploadedIndexCount = 0;        //!< Indices in the element buffer
    };
}
