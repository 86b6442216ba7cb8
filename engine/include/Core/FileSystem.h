#pragma once

#include <string>

namespace JX
{
    // The engine's file access. Relative paths are taken from the executable's directory.
    class FileSystem
    {
    public:
        FileSystem() = delete;

        // Directory of the running executable with a trailing separator; empty if unknown.
        static std::string GetWorkingDirectory();
        // Replaces `contents` with the whole file. Logs and returns false if it cannot be opened.
        static bool ReadFile(std::string path, std::string& contents, bool absolutePath);
        // Decodes an image with its own channel count. On success `data` is a malloc block
        // that the caller frees with free(). Logs and returns false (data null) on failure.
        static bool ReadImage(std::string path, unsigned char*& data, int& width, int& height, int& channels,
                              bool flipVertically, bool absolutePath);
    };
}
