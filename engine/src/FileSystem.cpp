// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/FileSystem.h"

#include "Core/Logger.h"

#include "ImageDecoding.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JX
{
    namespace
    {
        // Puts the executable's directory in front of `path`, unless the caller asked for the
        // path as it stands or the path is absolute already: the directory in front of an
        // absolute path names a file that does not exist.
        std::string ResolvePath(std::string path, bool absolutePath)
        {
            if (absolutePath || (!path.empty() && path.front() == '/'))
                return path;
            return FileSystem::GetWorkingDirectory() + path;
        }

        enum class ReadResult
        {
            Read,
            CannotOpen,
            TooLarge,
        };

        // Reads a whole regular file of at most `limit` bytes into `bytes`, which is left alone
        // on failure. The open does not block (a FIFO without a writer would wait for one) and
        // anything but a regular file is refused before a single byte is read; the size comes
        // from the open file, so a huge or sparse file costs nothing.
        ReadResult ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes)
        {
            const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (file < 0)
                return ReadResult::CannotOpen;

            struct stat info;
            if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode))
            {
                close(file);
                return ReadResult::CannotOpen;
            }
            if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit)
            {
                close(file);
                return ReadResult::TooLarge;
            }

            // Exactly the size seen above: a file that shrinks meanwhile fails, one that grows
            // is read up to that size.
            std::string buffer(static_cast<std::size_t>(info.st_size), '\0');
            std::size_t done = 0;
            while (done < buffer.size())
            {
                const ssize_t count = read(file, &buffer[done], buffer.size() - done);
                if (count > 0)
                    done += static_cast<std::size_t>(count);
                else if (count == 0 || errno != EINTR)
                    break;
            }
            close(file);
            if (done < buffer.size())
                return ReadResult::CannotOpen;

            bytes = std::move(buffer);
            return ReadResult::Read;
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

        switch (ReadRegularFile(path, MaxTextFileSize, contents))
        {
        case ReadResult::Read: return true;
        case ReadResult::TooLarge:
            Logger::Log("FileSystem", "File too large (over " + std::to_string(MaxTextFileSize) + " bytes): " + path,
                        Logger::LOG_ERROR);
            return false;
        case ReadResult::CannotOpen: break;
        }
        Logger::Log("FileSystem", "Could not open file: " + path, Logger::LOG_ERROR);
        return false;
    }

    bool FileSystem::ReadImage(std::string path, unsigned char*& data, int& width, int& height, int& channels,
                               bool flipVertically, bool absolutePath)
    {
        path = ResolvePath(path, absolutePath);
        data = nullptr;

        // The decoder's unit checks the bytes against the image limits before decoding them.
        std::string bytes;
        if (ReadRegularFile(path, MaxImageFileSize, bytes) == ReadResult::Read)
            data = DecodePng(bytes, flipVertically, width, height, channels);
        if (data)
            return true;

        Logger::Log("FileSystem", "Image from " + path + " could not be loaded", Logger::LOG_ERROR);
        return false;
    }
}
