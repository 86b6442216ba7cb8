#include "Core/FileSystem.h"

#include "Core/Logger.h"

#include <stb_image.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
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

        // stb_image takes buffer lengths as int; the palette padding adds under a KiB.
        static_assert(FileSystem::MaxImageFileSize + 1024 <= 0x7fffffff, "image files must fit stb_image's int length");

        uint32_t BigEndian32(const unsigned char* bytes)
        {
            return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
        }

        uint32_t Crc32(const char* bytes, std::size_t length)
        {
            uint32_t crc = 0xFFFFFFFFu;
            for (std::size_t i = 0; i < length; ++i)
            {
                crc ^= static_cast<unsigned char>(bytes[i]);
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
            return ~crc;
        }

        void PutBigEndian32(char* out, uint32_t value)
        {
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<char>(value >> (24 - 8 * i));
        }

        constexpr std::size_t FullPalette = 256 * 3;

        // Makes a PNG's chunk layout one the decoder handles within its bounds, or returns false.
        // - Every chunk's data lies inside the file: the decoder sizes its data buffer from the
        //   lengths chunks declare before it reads them, so a small file claiming a huge chunk
        //   would cost gigabytes of allocation.
        // - No empty IDAT comes before the image data: the decoder would copy zero bytes to a
        //   null buffer. No encoder writes one.
        // - At most one PLTE chunk, padded here to 256 black entries: the decoder keeps the
        //   palette in an uninitialised array and would turn pixels whose index lies past the
        //   file's entries into whatever it held before.
        bool PreparePng(std::string& bytes)
        {
            std::size_t position = 8; // the signature
            if (bytes.size() < position)
                return false;
            bool haveData = false;
            bool havePalette = false;
            while (bytes.size() - position >= 8)
            {
                const auto* chunk = reinterpret_cast<const unsigned char*>(bytes.data() + position);
                const std::size_t length = BigEndian32(chunk);
                if (length > bytes.size() - position - 8)
                    return false;
                const std::string type(bytes, position + 4, 4);
                if (type == "IEND")
                    return true;
                if (type == "IDAT")
                {
                    if (length == 0 && !haveData)
                        return false;
                    haveData = true;
                }
                if (type == "PLTE")
                {
                    if (havePalette)
                        return false;
                    havePalette = true;
                    // A length the decoder refuses anyway (none, over 256 entries, not whole
                    // entries) stays as it is.
                    if (length > 0 && length < FullPalette && length % 3 == 0 &&
                        bytes.size() - position - 8 - length >= 4)
                    {
                        const std::size_t data = position + 8;
                        bytes.insert(data + length, FullPalette - length, '\0');
                        PutBigEndian32(&bytes[position], static_cast<uint32_t>(FullPalette));
                        PutBigEndian32(&bytes[data + FullPalette], Crc32(&bytes[position + 4], 4 + FullPalette));
                        position += 12 + FullPalette;
                        continue;
                    }
                }
                position += 8 + length;
                if (bytes.size() - position < 4)
                    break;
                position += 4; // the CRC
            }
            return true; // cut short: the decoder reports the missing data itself
        }

        // Whether a decoded image of this header may be made at all.
        bool WithinImageLimits(int width, int height)
        {
            return width > 0 && height > 0 && width <= FileSystem::MaxImageSide &&
                   height <= FileSystem::MaxImageSide &&
                   static_cast<long long>(width) * height <= FileSystem::MaxImagePixels;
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
        case ReadResult::Read:
            return true;
        case ReadResult::TooLarge:
            Logger::Log("FileSystem",
                        "File too large (over " + std::to_string(MaxTextFileSize) + " bytes): " + path,
                        Logger::LOG_ERROR);
            return false;
        case ReadResult::CannotOpen:
            break;
        }
        Logger::Log("FileSystem", "Could not open file: " + path, Logger::LOG_ERROR);
        return false;
    }

    bool FileSystem::ReadImage(std::string path, unsigned char*& data, int& width, int& height, int& channels,
                               bool flipVertically, bool absolutePath)
    {
        path = ResolvePath(path, absolutePath);
        data = nullptr;

        // The header is read from the bytes in memory and checked before anything is decoded.
        std::string bytes;
        if (ReadRegularFile(path, MaxImageFileSize, bytes) == ReadResult::Read)
        {
            int headerWidth = 0;
            int headerHeight = 0;
            int headerChannels = 0;
            if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                      &headerWidth, &headerHeight, &headerChannels) &&
                WithinImageLimits(headerWidth, headerHeight) && PreparePng(bytes))
            {
                // NOTE: the flip setting is global to stb_image, so every load sets it anew.
                stbi_set_flip_vertically_on_load(flipVertically ? 1 : 0);
                data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                             static_cast<int>(bytes.size()), &width, &height, &channels, 0);
            }
        }
        if (data)
            return true;

        Logger::Log("FileSystem", "Image from " + path + " could not be loaded", Logger::LOG_ERROR);
        return false;
    }
}
