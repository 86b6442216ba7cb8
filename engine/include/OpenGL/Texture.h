#pragma once

#include "Core/Vector.h"
#include "OpenGL/Object.h"

#include <string>

namespace JX
{
    class Image;

    // A 2D texture with RGBA8 storage, nearest filtering and clamped edges.
    // NOTE: Construct and use only while the context is current and the chain is up.
    class Texture : public Object
    {
    public:
        // A name without storage.
        Texture();
        // Uploads the image's pixels; the image stays the caller's.
        explicit Texture(Image& image);
        // Storage of size.x by size.y texels with undefined contents.
        Texture(Vector2u size, int channels);
        // Loads an image file (relative to the executable's directory) flipped upright.
        explicit Texture(std::string path);
        ~Texture() override;

        // Re-specifies size and contents from an image.
        void setFromImage(Image& image);
        // The one upload routine: 1, 3 or 4 channels of tightly packed rows, row 0 first.
        // Other channel counts are refused with a warning (the size is updated regardless).
        // `data` may be null (storage without contents) and stays the caller's.
        void uploadTextureData(unsigned char* data, int width, int height, int channels);

        int getWidth();
        int getHeight();
        unsigned getTextureID();

        void bind() override;
        void unbind() override;
        void allocate() override;
        void release() override;

    private:
        unsigned int m_TextureID = 0; //!< GL texture name
        int m_Width = 0;              //!< Width in texels of the last upload
        int m_Height = 0;             //!< Height in texels of the last upload
    };
}
