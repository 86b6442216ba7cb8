// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A unit of a program built with strict warnings as errors, compiled (not run) by
// PublicHeaders.cmake with each compiler: every public header, the engine's templates made for
// the types programs use, and lines such a program writes against the engine's API.
#include "AllHeaders.h"

#include <string>
#include <vector>

// The templates' bodies only meet the warnings once made.
template class JX::Vector2<float>;
template class JX::Vector2<unsigned int>;
template class JX::Vector2<int>;
template class JX::Vector2<double>;
template class JX::Vector3<float>;
template class JX::Vector4<float>;
template struct JX::Rectangle<float>;
template struct JX::Rectangle<int>;
template bool JX::ObjectLibrary::FindObject<JX::Object>(std::string, JX::Object*&);
template bool JX::ObjectLibrary::FindObject<JX::Shader>(std::string, JX::Shader*&);
template bool JX::ObjectLibrary::FindObject<JX::Texture>(std::string, JX::Texture*&);
template bool JX::ObjectLibrary::FindObject<JX::VertexArray>(std::string, JX::VertexArray*&);
template bool JX::ObjectLibrary::FindObject<JX::RenderTexture>(std::string, JX::RenderTexture*&);
template bool JX::ObjectLibrary::FindObject<JX::Canvas>(std::string, JX::Canvas*&);

namespace UserCode
{
    // Reading through const references: sizes, camera and window state.
    inline int TextureArea(const JX::Texture& texture)
    {
        return texture.getWidth() * texture.getHeight();
    }
    inline JX::Vector2f TargetView(const JX::RenderTexture& target)
    {
        return target.getCoordinateScale() * target.getScale() + target.getOffset() + target.getScaleCenter();
    }
    inline bool WindowIsOpen(const JX::Window& window)
    {
        return window.getSize().x > 0 && !window.getShouldClose() && window.getScale() > 0.0f;
    }
    inline JX::Rectanglef CanvasSpace(const JX::Canvas& canvas)
    {
        return canvas.getDisplaySpace();
    }

    // Uploading an image the program only reads.
    inline JX::Texture* Upload(const JX::Image& image)
    {
        return new JX::Texture(image);
    }

    // An image from bytes made on the spot, returned by value.
    inline JX::Image WhitePixel()
    {
        JX::Image image(std::vector<unsigned char>{255, 255, 255, 255}, 1, 1, 4);
        return image;
    }

    // A rectangle from vectors made on the spot.
    inline JX::Rectanglef UnitSquare()
    {
        return JX::Rectanglef(JX::Vector2f(0.0f, 0.0f), JX::Vector2f(1.0f, 1.0f));
    }

    // Drawing records made on the spot.
    inline void DrawTemporaries(JX::RenderTexture& target, JX::Texture* texture)
    {
        target.draw(JX::Sprite(texture));
        target.draw(JX::Polygon());
    }
}
