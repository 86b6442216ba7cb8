// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string>

namespace JX
{
    /// The engine's file access. Static members only; never instantiated. Relative paths are
    /// taken from the executable's directory, whatever the process's current directory is; an
    /// absolute path (one starting with '/') is used as it stands. Failure lines name the path
    /// tried.
    ///
    /// Files are untrusted input. Both readers take regular files only: a directory, FIFO,
    /// socket or device is refused at once, without a read that could wait. The size is known
    /// before anything is read, and nothing is read into memory past the limits below.
    /// Use from one thread at a time: the decoder's vertical-flip setting is global.
    class FileSystem
    {
    public:
        FileSystem() = delete; ///< Static members only.

        /// Largest file ReadFile reads (1 MiB; shader sources are a few KiB).
        static constexpr std::size_t MaxTextFileSize = std::size_t{1} << 20;
        /// Largest image file ReadImage reads (256 MiB).
        static constexpr std::size_t MaxImageFileSize = std::size_t{256} << 20;
        /// Largest image side in pixels: the biggest texture common GL drivers take.
        static constexpr int MaxImageSide = 16384;
        /// Most pixels in one image: 8192 x 8192 (256 MiB decoded at four channels).
        static constexpr long long MaxImagePixels = 1LL << 26;

        /// Directory of the running executable with a trailing separator; empty if unknown.
        /// (The executable's directory, not the process's current one, despite the name.)
        static std::string GetWorkingDirectory();
        /// Replaces `contents` with the whole file. A path that is not a regular file, or cannot
        /// be opened or read, logs "Could not open file: <path>"; a file over MaxTextFileSize
        /// logs that it is too large. Either way `contents` is left alone and the result is false.
        /// With `absolutePath` false a relative path is taken from the executable's directory;
        /// with `absolutePath` true, or for an absolute path either way, the path is used as given.
        static bool ReadFile(std::string path, std::string& contents, bool absolutePath);
        /// Decodes a PNG image (the only format loaded) with its own channel count, 1 to 4, 8 bits
        /// each: grey, grey + alpha, RGB or RGBA (16-bit files are reduced, palettes expanded).
        /// With `flipVertically` the bottom row comes first, as GL expects for texture row 0.
        ///
        /// Refused before decoding: anything but a regular file, a file over MaxImageFileSize, one
        /// that is not a PNG, one whose header declares a side over MaxImageSide or more than
        /// MaxImagePixels pixels, and one whose chunks claim more bytes than the file holds, that
        /// has an empty IDAT chunk before its data or two PLTE chunks; other damage fails in
        /// decoding. Palette indices past the file's entries give black. A failure logs
        /// "Image from <path> could not be loaded", returns false and nulls `data`; `width`,
        /// `height` and `channels` then hold nothing defined.
        /// @pointer_lifetime On success `data` is a malloc block that the caller frees with free().
        static bool ReadImage(std::string path, unsigned char*& data, int& width, int& height, int& channels,
                              bool flipVertically, bool absolutePath);
    };
}
