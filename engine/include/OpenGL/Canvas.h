// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Color.h"
#include "Core/Shapes.h"
#include "OpenGL/RenderTexture.h"

namespace JX
{
    class Shader;

    /// A render texture that knows where it is shown: a display space, as fractions of the
    /// window's viewport rectangle, with the tint used when it is drawn elsewhere (opaque white).
    /// Window::draw(Canvas*) shows it. It is drawn with the library's default textured shader
    /// of the moment, so it never keeps a shader that may be deleted or replaced before it
    /// (nothing is drawn while there is none).
    /// A canvas is valid (RenderTexture::isValid) under the same conditions as a render texture.
    /// NOTE: Construct and use only while the context is current and the chain is up.
    class Canvas : public RenderTexture
    {
    public:
        /// `resolution` pixels, spanning as many world units, shown over the whole viewport.
        explicit Canvas(Vector2u resolution);
        /// `resolution` pixels spanning `coordinateScale` world units, shown over the whole viewport.
        Canvas(Vector2u resolution, Vector2f coordinateScale);
        /// `resolution` pixels, spanning as many world units, shown over `displaySpace` (fractions
        /// of the viewport, origin bottom-left).
        Canvas(Vector2u resolution, Rectanglef displaySpace);
        /// `resolution` pixels spanning `coordinateScale` world units, shown over `displaySpace`
        /// (fractions of the viewport, origin bottom-left).
        Canvas(Vector2u resolution, Vector2f coordinateScale, Rectanglef displaySpace);
        /// As a render texture's; the shader it is shown with is the library's, not deleted here.
        ~Canvas() override;

        /// Where the canvas is shown, as fractions of the window's viewport rectangle.
        Rectanglef getDisplaySpace() const;
        /// The cursor in this canvas's world coordinates (camera applied, not clamped);
        /// (0, 0) after an error line when there is no window.
        Vector2f getMousePosition() const;

    private:
        /// RenderTexture::draw(Canvas*) reads the tint.
        friend class RenderTexture;

        Rectanglef m_DisplaySpace{0, 0, 1, 1}; //!< Part of the viewport, as fractions
        Color m_Color{255};                    //!< Tint when drawn onto another target
    };
}
