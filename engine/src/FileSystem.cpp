#include "Core/FileSystem.h"

#include "Core/Logger.h"

#include <stb_image.h>

#include <fstream>
#include <ios>
#include <iterator>
#include <utility>

#include <unistd.h>

namespace JX
{
    namespace
    {
        // Puts the executable's directory in front of `path` unless it is absolute.
        std::string ResolvePath(std::string path, bool absolutePath)
        {
            return absolutePath ? path : FileSystem::GetWorkingDirectory() + path;
        }
    }

    std::string FileSystem::GetWorkingDirectory()
    {
        // readlink does not terminate the text and cuts it at the buffer's size without saying
        // so: only a result shorter than the buffer is the whole path.
        std::string path(256, '\0');
        for (;;)
        {
            const ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
            if (length < 0)
                return "";
            if (static_cast<std::size_t>(length) < path.size())
            {
                path.resize(static_cast<std::size_t>(length));
                break;
            }
            path.resize(path.size() * 2);
        }

        const std::size_t separator = path.find_last_of("/\\");
        if (separator == std::string::npos)
            return "";
        return path.substr(0, separator + 1);
    }

    bool FileSystem::ReadFile(std::string path, std::string& contents, bool absolutePath)
    {
        path = ResolvePath(path, absolutePath);

        std::ifstream file(path, std::ios::in);
        if (file.fail())
        {
            Logger::Log("FileSystem", "Could not open file: " + path, Logger::LOG_ERROR);
            return false;
        }

        // WARNING: a directory opens without error, and reading it then throws from the stream
        // buffer; that is a file that cannot be read like any other.
        try
        {
            std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            contents = std::move(text);
        }
        catch (const std::ios_base::failure&)
        {
            Logger::Log("FileSystem", "Could not open file: " + path, Logger::LOG_ERROR);
            return false;
        }
        return true;
    }

    bool FileSystem::ReadImage(std::string path, unsigned char*& data, int& width, int& height, int& channels,
                               bool flipVertically, bool absolutePath)
    {
        path = ResolvePath(path, absolutePath);

        // NOTE: the flip setting is global to stb_image, so every load sets it anew.
        stbi_set_flip_vertically_on_load(flipVertically ? 1 : 0);
        data = stbi_load(path.c_str(), &width, &height, &channels, 0);
        if (data)
            return true;

        Logger::Log("FileSystem", "Image from " + path + " could not be loaded", Logger::LOG_ERROR);
        return false;
    }
}
