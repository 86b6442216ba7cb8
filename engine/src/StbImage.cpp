// The one unit that compiles stb_image's decoder; everything else includes the header only.
//
// Image files are untrusted input, so only PNG is decoded: the memory its decoder fills and the
// time it takes follow the data actually present, once FileSystem::ReadImage has checked the header and chunk lengths.
// The other formats stb_image knows size their work by the declared picture whatever the file
// holds (GIF, BMP, TGA, PSD, PIC, PNM, HDR), or have written out of bounds on damaged files in
// the decoder versions Debian ships (JPEG). Loading goes through memory only.
#include "Core/FileSystem.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// stb_image's own ceiling, behind the checks FileSystem::ReadImage makes on the header.
#define STBI_MAX_DIMENSIONS JX::FileSystem::MaxImageSide
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
