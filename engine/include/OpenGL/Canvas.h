#pragma once

#include "Core/Color.h"
#include "Core/Shapes.h"
#include "OpenGL/RenderTexture.h"

namespace JX
{
    class Shader;

    // A render texture that knows where it is shown: a display space, as fractions of the
    // window's viewport rectangle, with the tint used when it is drawn elsewhere. It is drawn
    // with the library's default textured shader of the moment, so it never keeps a shader that
    // may be deleted or replaced before it (nothing is drawn while there is none).
    // NOTE: Construct and use only while the context is current and the chain is up.
    class Canvas : public RenderTexture
    {
    public:
        explicit Canvas(Vector2u resolution);
        Canvas(Vector2u resolution, Vector2f coordinateScale);
        Canvas(Vector2u resolution, Rectanglef displaySpace);
        Canvas(Vector2u resolution, Vector2f coordinateScale, Rectanglef displaySpace);
        ~Canvas() override;

        Rectanglef getDisplaySpace();
        // The cursor in this canvas's world coordinates (camera applied, not clamped);
        // (0, 0) after an error line when there is no window.
        Vector2f getMousePosition();

    private:
        // RenderTexture::draw(Canvas*) reads the tint.
        friend class RenderTexture;

        Rectanglef m_DisplaySpace{0, 0, 1, 1}; //!< Part of the viewport, as fractions
        Color m_Color{255};                    //!< Tint when drawn onto another target
    };
}
