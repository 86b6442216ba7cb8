// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A unit of a program built with strict warnings as errors, compiled (not run) by
// PublicHeaders.cmake with each compiler: every public header, the engine's templates made for
// the types programs use, and lines such a program writes against the engine's API.
#include "AllHeaders.h"

// GLFW's key names and the engine's GL loader beside the engine, in the order the library users'
// guide shows: without GLFW_INCLUDE_NONE GLFW brings the system's GL header, after which the
// loader refuses to compile.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include <string>
#include <type_traits>
#include <utility>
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

    // A texture the program holds as const goes onto a shader; a temporary one, which would be
    // gone before the draw, does not compile.
    inline void UseTexture(JX::Shader& shader, const JX::Texture& texture, const JX::RenderTexture& target)
    {
        shader.setTexture("u_texture0", 0, texture);
        shader.setRenderTexture("u_texture0", 1, target);
    }
    template <typename Argument, typename = void>
    struct TakesTexture : std::false_type
    {
    };
    template <typename Argument>
    struct TakesTexture<Argument, std::void_t<decltype(std::declval<JX::Shader&>().setTexture(
                                      std::string(), 0, std::declval<Argument>()))>> : std::true_type
    {
    };
    static_assert(TakesTexture<const JX::Texture&>::value && TakesTexture<JX::Texture&>::value);
    static_assert(!TakesTexture<JX::Texture>::value && !TakesTexture<const JX::Texture>::value);

    // Keys by GLFW's names, and a GL call of the program's own between the engine's draws.
    inline bool SpaceHeld()
    {
        return JX::InputManager::GetKey(GLFW_KEY_SPACE) || JX::InputManager::GetKeyDown(GLFW_KEY_ENTER);
    }
    inline void ClearStencil()
    {
        glClear(GL_STENCIL_BUFFER_BIT);
    }

    // The icon in several sizes and the application id, given before the window is made.
    inline void NameTheWindow(JX::Window& window)
    {
        JX::Window::SetApplicationId("org.example.Game");
        window.setIcon({WhitePixel(), WhitePixel(), WhitePixel()});
        window.setIcon(WhitePixel());
    }

    // Drawing records made on the spot.
    inline void DrawTemporaries(JX::RenderTexture& target, JX::Texture* texture)
    {
        target.draw(JX::Sprite(texture));
        target.draw(JX::Polygon());
    }
}
