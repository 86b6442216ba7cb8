// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Core/Vector.h"
#include "OpenGL/Object.h"

#include <string>

namespace JX
{
    class Image;

    /// A 2D texture with RGBA8 storage, nearest filtering and clamped edges, made from 8-bit
    /// pixels of 1, 3 or 4 channels.
    ///
    /// Channels: four are RGBA; three are RGB with alpha 1; **one is red** (green and blue 0,
    /// alpha 1), not grey; **two (grey + alpha) are refused** with the warning "Unsupported number
    /// of channels", leaving the texture without storage, though such PNG files load as a
    /// JX::Image. Convert a grey image to three or four channels to show it as grey.
    ///
    /// Failures (a file that cannot be read or is refused, a refused channel count) are logged,
    /// never thrown; isValid() tells whether the texture holds storage.
    /// NOTE: Construct and use only while the context is current and the chain is up.
    class Texture : public Object
    {
    public:
        /// A name without storage; not valid until an upload is accepted.
        Texture();
        /// Uploads the image's pixels; the image stays the caller's and may be freed afterwards.
        explicit Texture(const Image& image);
        /// Storage of size.x by size.y texels with undefined contents, as a render target's.
        Texture(Vector2u size, int channels);
        /// Loads an image file (a relative path from the executable's directory, an absolute one
        /// as it stands) flipped upright. A file that cannot be read or is refused (see
        /// FileSystem::ReadImage) is logged and leaves the texture without storage, after the
        /// channel warning as well.
        explicit Texture(std::string path);
        /// Deletes the GL name, unless the chain's teardown already has.
        ~Texture() override;

        /// Re-specifies size and contents from an image, as uploadTextureData does.
        void setFromImage(const Image& image);
        /// The one upload routine: 1, 3 or 4 channels of tightly packed rows, row 0 first.
        /// Other channel counts are refused with a warning (the size is updated regardless).
        /// `data` may be null (storage without contents) and stays the caller's.
        void uploadTextureData(const unsigned char* data, int width, int height, int channels);

        /// Whether the texture can be drawn from: it holds its GL name, the last upload was
        /// accepted, and both sides lie between 1 and GL_MAX_TEXTURE_SIZE (which it asks GL for).
        /// False for Texture(), after a refused channel count, a file that could not be read or
        /// was refused, an empty size, and the chain's teardown.
        bool isValid() const;

        /// Width in texels of the last upload, refused ones included; 0 before any.
        int getWidth() const;
        /// Height in texels of the last upload, refused ones included; 0 before any.
        int getHeight() const;
        /// The GL texture name, for Shader::setTexture and raw GL; 0 once released.
        unsigned getTextureID() const;

        /// Binds the texture on the active texture unit (through Context::BindTexture2D).
        void bind() override;
        /// Binds texture 0 on the active texture unit.
        void unbind() override;
        /// Creates the GL name; run by link() at construction.
        void allocate() override;
        /// Deletes the GL name; the texture is then no longer valid.
        void release() override;

    private:
        unsigned int m_TextureID = 0; //!< GL texture name
        int m_Width = 0;              //!< Width in texels of the last upload
        int m_Height = 0;             //!< Height in texels of the last upload
        bool m_HasStorage = false;    //!< The last upload was accepted
    };
}
