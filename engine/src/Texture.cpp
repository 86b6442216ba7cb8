// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/Texture.h"

#include "Core/Image.h"
#include "Core/Logger.h"
#include "GlCheck.h"
#include "OpenGL/Context.h"

#include <glad/gl.h>

#include <utility>

namespace JX
{
    Texture::Texture()
    {
        link();
    }

    Texture::Texture(const Image& image)
    {
        link();
        setFromImage(image);
    }

    Texture::Texture(Vector2u size, int channels)
    {
        link();
        uploadTextureData(nullptr, static_cast<int>(size.x), static_cast<int>(size.y), channels);
    }

    Texture::Texture(std::string path)
    {
        link();
        // A file that cannot be read gives an image without pixels and 0 channels, which the
        // upload refuses: the texture stays without storage.
        Image image(std::move(path), true);
        setFromImage(image);
    }

    Texture::~Texture()
    {
        unlink();
    }

    void Texture::setFromImage(const Image& image)
    {
        uploadTextureData(image.m_Data, static_cast<int>(image.getWidth()), static_cast<int>(image.getHeight()),
                          image.m_Channels);
    }

    void Texture::uploadTextureData(const unsigned char* data, int width, int height, int channels)
    {
        bind();
        // Updated before the channel check: a refused upload still reports the new size.
        m_Width = width;
        m_Height = height;

        GLenum format = GL_RGBA;
        switch (channels)
        {
        case 1: format = GL_RED; break;
        case 3: format = GL_RGB; break;
        case 4: format = GL_RGBA; break;
        default:
            // The texture is left bound on the active unit.
            m_HasStorage = false;
            Logger::Log("Texture", "Unsupported number of channels", Logger::LOG_WARNING);
            return;
        }

        // Image rows lie back to back; GL's default alignment of 4 would read padded rows and
        // run past the end of 1- and 3-channel buffers whose rows are not a multiple of 4 bytes.
        glCheck(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
        glCheck(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE, data));
        m_HasStorage = true;
        glCheck(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        glCheck(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        glCheck(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
        glCheck(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));

        unbind();
    }

    int Texture::getWidth() const
    {
        return m_Width;
    }

    int Texture::getHeight() const
    {
        return m_Height;
    }

    bool Texture::isValid() const
    {
        if (m_TextureID == 0 || !m_HasStorage || m_Width <= 0 || m_Height <= 0)
            return false;
        // GL refuses a larger upload with an error only, leaving the texture without storage.
        GLint largest = 0;
        glCheck(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest));
        return m_Width <= largest && m_Height <= largest;
    }

    unsigned Texture::getTextureID() const
    {
        return m_TextureID;
    }

    void Texture::bind()
    {
        Context::BindTexture2D(m_TextureID);
    }

    void Texture::unbind()
    {
        Context::BindTexture2D(0);
    }

    void Texture::allocate()
    {
        glCheck(glGenTextures(1, &m_TextureID));
    }

    void Texture::release()
    {
        if (m_TextureID == 0)
            return;
        glCheck(glDeleteTextures(1, &m_TextureID));
        m_TextureID = 0;
        m_HasStorage = false;
    }
}
