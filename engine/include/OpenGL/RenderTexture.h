// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Color.h"
#include "Core/Shapes.h"
#include "Core/Vector.h"
#include "OpenGL/Object.h"

#include <glm/mat4x4.hpp>

namespace JX
{
    class Canvas;
    class Shader;
    class Texture;
    class VertexArray;
    struct Polygon;
    struct Sprite;

    /// An off-screen target: a framebuffer with one RGBA colour texture, plus a 2D camera
    /// (coordinate scale, offset, zoom about a pivot). Every draw of the engine is a method here.
    /// World units follow the coordinate scale: (0, 0) is the bottom-left corner, y grows upwards;
    /// a drawn quad's position is its bottom-left corner, rotations are radians counter-clockwise.
    /// Draws land in whatever framebuffer is current; bind() or clear() this target first.
    /// NOTE: Construct and use only while the context is current and the chain is up.
    class RenderTexture : public Object
    {
    public:
        /// A target of `size` pixels whose coordinate scale equals its size in pixels.
        explicit RenderTexture(Vector2u size);
        /// A target of `size` pixels spanning `coordinateScale` world units in x and y.
        RenderTexture(Vector2u size, Vector2f coordinateScale);
        /// Deletes the colour texture it owns; the framebuffer too, unless the chain's teardown
        /// already has.
        ~RenderTexture() override;

        /// Binds the framebuffer and sets the viewport to the target's size.
        void bind() override;
        /// Binds framebuffer 0; the viewport stays.
        void unbind() override;
        /// Creates the framebuffer and a new colour texture (replacing one an earlier allocate made).
        void allocate() override;
        /// Deletes the framebuffer and the colour texture's name; the texture object stays until
        /// the next allocate or the destructor.
        void release() override;

        /// Whether the target can be drawn into and shown: it holds its framebuffer and a colour
        /// texture that is valid (Texture::isValid: a size from 1 to GL_MAX_TEXTURE_SIZE a side).
        /// False for an empty or oversized size, and after the chain's teardown.
        bool isValid() const;

        /// Fills the three default pointers that are still null from the library (a missing
        /// entry is warned about by the library and stays null). Run by the constructors.
        void setDefaults();

        /// Width in pixels of the colour texture and the viewport.
        unsigned getWidth() const;
        /// Height in pixels of the colour texture and the viewport.
        unsigned getHeight() const;
        /// World units spanned in x and y.
        /// @{
        Vector2f getCoordinateScale() const;
        void setCoordinateScale(Vector2f coordinateScale);
        /// @}
        /// Camera offset in world units, taken off every drawn position before the zoom: without
        /// zoom, a point drawn at `offset` shows at the bottom-left corner.
        /// @{
        Vector2f getOffset() const;
        void setOffset(Vector2f offset);
        /// @}
        /// Moves the camera offset by `delta` world units.
        void addOffset(Vector2f delta);
        /// Zoom factor about the scale centre; 1 shows the coordinate scale as it is.
        float getScale() const;
        /// Zoom factor about the scale centre; exactly 0 disables the zoom.
        void setScale(float scale);
        /// Zoom pivot as fractions of the coordinate scale; (0.5, 0.5), the middle, by default.
        /// @{
        Vector2f getScaleCenter() const;
        void setScaleCenter(Vector2f scaleCenter);
        /// @}
        /// The texture the draws land in, for drawing this target elsewhere.
        /// @pointer_lifetime Owned by this render texture; valid until it is deleted or linked again.
        /// @{
        Texture* getColorTexture();
        const Texture* getColorTexture() const;
        /// @}

        /// Orthographic projection over the coordinate scale, with the zoom and the offset if asked.
        glm::mat4 createProjectionMatrix(bool applyScale, bool applyOffset) const;
        /// Places the unit quad: translate, rotate about rotationCenter * size, scale by size.
        glm::mat4 createModelMatrix(Vector2f position, Vector2f size, float rotation, Vector2f rotationCenter) const;

        /// Binds this target (it stays bound) and clears it to `color`.
        void clear(Color color);
        /// Draws a texture region as a quad; nothing without a texture. `size` is in world units,
        /// or with `absoluteSize` false a factor on the texels of `sourceRectangle`. A null
        /// `shader` draws with the library's current default textured shader; the quad is the
        /// library's current default vertex array, and nothing is drawn while a default it needs
        /// is missing. Nothing is kept: pointers are only used during the call.
        void draw(Texture* texture, Vector2f position, Vector2f size, bool absoluteSize, float rotation,
                  Vector2f rotationCenter, Rectanglef sourceRectangle, Color color, Shader* shader);
        /// Draws the sprite's texture with the sprite's parameters, as the call above.
        void draw(const Sprite& sprite);
        /// Draws a vertex array; nothing without one. Without a shader, the library's current default
        /// textured shader is used with `texture` bound to unit 0 and `sourceRectangle` as its source,
        /// or its default coloured one without a texture (nothing while that default is missing).
        /// With a shader, binding textures and setting the source are the caller's: `texture` then
        /// only sizes a relative size. A relative size without a texture counts as absolute.
        void draw(VertexArray* vertexArray, Vector2f position, Vector2f size, bool absoluteSize, float rotation,
                  Vector2f rotationCenter, Color color, Shader* shader, Texture* texture, Rectanglef sourceRectangle);
        /// Draws the polygon's vertex array with the polygon's parameters, as the call above.
        void draw(const Polygon& polygon);
        /// A quad `thickness` wide from `from` to `to`, in world units, drawn with the library's
        /// current default quad and coloured shader; nothing while either is missing.
        void drawLine(Vector2f from, Vector2f to, float thickness, Color color);
        /// Composites a canvas at its display space, in the window's coordinate scale, with the
        /// library's current default textured shader (a canvas has no shader of its own) and the
        /// canvas's tint; nothing for a null canvas, without a window, or while the default
        /// textured shader or quad is missing.
        void draw(Canvas* canvas);

        static Shader* DefaultColoredShader;    //!< Library's "DefaultColoredShader", not owned
        static Shader* DefaultTexturedShader;   //!< Library's "DefaultTexturedShader", not owned
        static VertexArray* DefaultVertexArray; //!< Library's "DefaultVertexArray", not owned

    private:
        /// Shader::setRenderTexture reads the colour texture.
        friend class Shader;

        /// createProjectionMatrix(true, true), the projection of every draw: built again only
        /// after a camera setter ran, not on each of the thousands of draws of a frame.
        const glm::mat4& drawProjection();

        unsigned int m_FramebufferID = 0;   //!< GL framebuffer
        Vector2u m_Size{};                  //!< Pixels of the colour texture and the viewport
        Texture* m_ColorTexture = nullptr;  //!< Colour attachment, owned
        Vector2f m_CoordinateScale{};       //!< World units spanned in x and y
        Vector2f m_Offset{};                //!< Camera offset in world units
        float m_Scale = 1.0f;               //!< Camera zoom; 0 disables it
        Vector2f m_ScaleCenter{0.5f, 0.5f}; //!< Zoom pivot as fractions of the coordinate scale
        glm::mat4 m_DrawProjection{1.0f};   //!< Kept by drawProjection()
        bool m_DrawProjectionValid = false; //!< m_DrawProjection matches the camera
    };
}
