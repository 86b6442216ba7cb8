// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A program with globals that game code often has of its own: the whole stb_image decoder
// (every format, its file loaders) with stb_image_write, and a `defaultIndices` and shader
// sources named like the engine's built-in ones. It must link with the engine, and each side must
// go on using its own: one PNG decodes alike through both decoders, the engine's default shaders
// compile from the engine's sources (ours are no GLSL), and our globals keep our values.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "Core/Color.h"
#include "Core/FileSystem.h"
#include "Core/Image.h"
#include "Core/Window.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"

#include <cstdio>
#include <string>
#include <vector>

std::vector<int> defaultIndices = {7, 7, 7};
std::vector<float> defaultVertices = {0.5f};
std::vector<float> defaultTextureCoordinates = {0.25f};
const char* defaultTexturedVertexShaderSource = "this program's own textured vertex text";
const char* defaultTexturedFragmentShaderSource = "this program's own textured fragment text";
const char* defaultColoredVertexShaderSource = "this program's own coloured vertex text";
const char* defaultColoredFragmentShaderSource = "this program's own coloured fragment text";

namespace
{
    constexpr int Width = 3;
    constexpr int Height = 2;

    // Decodes the file with our stb_image and with the engine; true when every pixel agrees.
    bool BothDecodersAgree(const std::string& name)
    {
        const std::string path = JX::FileSystem::GetWorkingDirectory() + name;
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* ours = stbi_load(path.c_str(), &width, &height, &channels, 0);
        const JX::Image engine(name, true);
        bool same = ours != nullptr && width == Width && height == Height && channels == 4 &&
                    engine.getWidth() == static_cast<unsigned>(Width) &&
                    engine.getHeight() == static_cast<unsigned>(Height);
        for (int y = 0; same && y < Height; ++y)
        {
            for (int x = 0; x < Width; ++x)
            {
                const unsigned char* p = ours + (y * Width + x) * 4;
                const JX::Color c = engine.getPixel(JX::Vector2u(static_cast<unsigned>(x), static_cast<unsigned>(y)));
                same = same && c == JX::Color(p[0], p[1], p[2], p[3]);
            }
        }
        stbi_image_free(ours);
        return same;
    }
}

int main()
{
    // Rows from the top, four channels, every byte distinct.
    std::vector<unsigned char> pixels;
    for (int i = 0; i < Width * Height * 4; ++i)
        pixels.push_back(static_cast<unsigned char>(i * 10 + 5));
    const std::string name = "own_symbols.png";
    const std::string path = JX::FileSystem::GetWorkingDirectory() + name;
    if (stbi_write_png(path.c_str(), Width, Height, 4, pixels.data(), Width * 4) == 0)
        return 2;
    const bool decoded = BothDecodersAgree(name);
    std::remove(path.c_str());

    JX::Window* window = JX::Window::CreateWindow("JX own symbols", JX::Vector2u(32, 32), false);
    if (window == nullptr)
        return 3;
    const bool shaders =
        JX::ObjectLibrary::DefaultTexturedShader != nullptr && JX::ObjectLibrary::DefaultTexturedShader->isValid() &&
        JX::ObjectLibrary::DefaultColoredShader != nullptr && JX::ObjectLibrary::DefaultColoredShader->isValid();
    delete window;

    const bool ownGlobals = defaultIndices == std::vector<int>{7, 7, 7} && defaultVertices.size() == 1 &&
                            std::string(defaultColoredVertexShaderSource) == "this program's own coloured vertex text";
    std::printf("decoders agree %d, engine shaders valid %d, own globals kept %d\n", decoded, shaders, ownGlobals);
    return decoded && shaders && ownGlobals ? 0 : 1;
}
