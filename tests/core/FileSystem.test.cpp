// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "Core/FileSystem.h"

#include "ChildProcess.h"
#include "ImageFiles.h"
#include "ScratchDirectory.h"
#include "ScriptedReads.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using JX::FileSystem;

namespace
{
    // The test binary's directory, found without the code under test.
    std::string ExecutableDirectory()
    {
        // /proc/self/exe is Linux's link to the running binary. parent_path drops the final slash,
        // so it is added back to match the form the tests join file names onto.
        return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    }

    constexpr const char* SampleText = "#version 330 core\n\tline two\r\nno newline at end";
    // A 2 x 1 RGB picture.
    const std::vector<unsigned char> TwoPixels = {1, 2, 3, 4, 5, 6};

    // Reads `text` (SampleText) and `png` (TwoPixels) with both readers, `before` and `after`
    // run around them inside the capture, and expects both read without a line.
    void ExpectBothRead(
        const std::string& text, const std::string& png, bool absolutePath, const std::function<void()>& before = [] {},
        const std::function<void()>& after = [] {})
    {
        std::string contents;
        unsigned char* data = nullptr;
        int width = 0;
        int height = 0;
        int channels = 0;
        bool textRead = false;
        bool imageRead = false;
        const std::string output = JXTest::CaptureStdout([&] {
            before();
            textRead = FileSystem::ReadFile(text, contents, absolutePath);
            imageRead = FileSystem::ReadImage(png, data, width, height, channels, false, absolutePath);
            after();
        });
        EXPECT_EQ(output, "");
        EXPECT_TRUE(textRead);
        EXPECT_EQ(contents, SampleText);
        ASSERT_TRUE(imageRead);
        EXPECT_EQ(std::vector<unsigned char>(data, data + 6), TwoPixels);
        std::free(data);
    }
}

TEST(FileSystem, WorkingDirectoryIsTheExecutablesDirectory)
{
    // Taken before the chdir below, so that the later call can be compared with it.
    const std::string directory = FileSystem::GetWorkingDirectory();
    EXPECT_EQ(directory, ExecutableDirectory());
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');

    // Not the process's current directory.
    ASSERT_EQ(chdir("/tmp"), 0);
    EXPECT_EQ(FileSystem::GetWorkingDirectory(), directory);
}

TEST(FileSystem, ReadFileTakesRelativePathsFromTheExecutable)
{
    const std::string name = "FileSystem.relative.txt";
    // Relative reads start at the executable's directory, so the file is made there, and that
    // directory has to be writable for the test to run.
    JXTest::ScopedFile file(FileSystem::GetWorkingDirectory() + name);
    JXTest::WriteWholeFile(file.path(), SampleText);

    // Somewhere else, so a path taken from the current directory would miss.
    ASSERT_EQ(chdir("/"), 0);
    // Starting with old text shows that a successful read replaces the string and does not append
    // to it.
    std::string contents = "old";
    std::string output = JXTest::CaptureStdout([&] { EXPECT_TRUE(FileSystem::ReadFile(name, contents, false)); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(contents, SampleText);

    // The same name taken as it stands is looked up in the current directory.
    contents = "old";
    // The last argument takes the path as given. The current directory is now /, where this name
    // does not exist, so the read fails and the log shows the bare name without a directory in
    // front.
    output = JXTest::CaptureStdout([&] { EXPECT_FALSE(FileSystem::ReadFile(name, contents, true)); });
    EXPECT_EQ(output, JXTest::LogLine("ERROR", "FileSystem", "Could not open file: " + name));
    EXPECT_EQ(contents, "old");
}

TEST(FileSystem, ReadFileTakesAbsolutePathsAsTheyStand)
{
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("jx-fs-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    const std::string absolute = (directory / "absolute.txt").string();
    JXTest::ScopedFile file(absolute);
    JXTest::WriteWholeFile(absolute, SampleText);

    std::string contents;
    EXPECT_TRUE(FileSystem::ReadFile(absolute, contents, true));
    EXPECT_EQ(contents, SampleText);

    // "Absolute" means "as given": a path relative to the current directory works too.
    ASSERT_EQ(chdir(directory.c_str()), 0);
    contents.clear();
    EXPECT_TRUE(FileSystem::ReadFile("absolute.txt", contents, true));
    EXPECT_EQ(contents, SampleText);

    std::filesystem::remove(absolute);
    std::filesystem::remove(directory);
}

// An absolute path names its file whatever `absolutePath` says: the executable's directory in
// front of it would name one that does not exist. Both readers, from a directory that is not the
// executable's, with the current directory elsewhere as well.
TEST(FileSystem, BothReadersTakeAnAbsolutePathAsItStands)
{
    JXTest::ScratchDirectory scratch("jx-fs-absolute");
    ASSERT_FALSE(scratch.path().empty());
    ASSERT_NE(scratch.path() + "/", FileSystem::GetWorkingDirectory());
    const std::string text = scratch.write("absolute.frag", SampleText);
    const std::string png = scratch.path("absolute.png");
    ASSERT_TRUE(JXTest::WritePng(png, 2, 1, 3, TwoPixels));
    ASSERT_EQ(chdir("/"), 0);

    for (const bool absolutePath : {false, true})
    {
        SCOPED_TRACE(absolutePath ? "absolutePath true" : "absolutePath false");
        ExpectBothRead(text, png, absolutePath);
    }
}

TEST(FileSystem, ReadFileOfAnEmptyFileGivesEmptyContents)
{
    JXTest::ScopedFile file(FileSystem::GetWorkingDirectory() + "FileSystem.empty.txt");
    JXTest::WriteWholeFile(file.path(), "");
    std::string contents = "old";
    // A file of zero bytes counts as a success: the result is true and the old text is gone,
    // unlike a failure, which keeps it.
    EXPECT_TRUE(FileSystem::ReadFile("FileSystem.empty.txt", contents, false));
    EXPECT_EQ(contents, "");
}

// With standard input closed, a file opens as descriptor 0: a file like any other.
TEST(FileSystem, BothReadersWorkWhileStandardInputIsClosed)
{
    const std::string directory = FileSystem::GetWorkingDirectory();
    JXTest::ScopedFile text(directory + "FileSystem.stdin-closed.txt");
    JXTest::WriteWholeFile(text.path(), SampleText);
    JXTest::ScopedFile png(directory + "FileSystem.stdin-closed.png");
    ASSERT_TRUE(JXTest::WritePng(png.path(), 2, 1, 3, TwoPixels));

    const int saved = dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    // Closed once the capture has its own file, so that the readers' opens get descriptor 0.
    ExpectBothRead(
        "FileSystem.stdin-closed.txt", "FileSystem.stdin-closed.png", false, [] { close(STDIN_FILENO); },
        [&] { dup2(saved, STDIN_FILENO); });
    close(saved);
}

TEST(FileSystem, ReadFileFailuresLogTheCombinedPathAndKeepContents)
{
    const std::string directory = FileSystem::GetWorkingDirectory();
    struct Row
    {
        const char* what;
        std::string path;
        bool absolute;
        std::string loggedPath;
    };
    const Row rows[] = {
        {"missing relative", "missing.txt", false, directory + "missing.txt"},
        {"missing absolute", "/nonexistent/missing.txt", true, "/nonexistent/missing.txt"},
        // The line names the path tried: the absolute path itself, nothing in front.
        {"missing absolute, given as relative", "/nonexistent/missing.txt", false, "/nonexistent/missing.txt"},
        // A directory opens without error; reading it must still fail cleanly.
        {"directory", "/tmp", true, "/tmp"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::string contents = "unchanged";
        bool result = true;
        const std::string output =
            JXTest::CaptureStdout([&] { result = FileSystem::ReadFile(row.path, contents, row.absolute); });
        EXPECT_FALSE(result);
        EXPECT_EQ(output, JXTest::LogLine("ERROR", "FileSystem", "Could not open file: " + row.loggedPath));
        EXPECT_EQ(contents, "unchanged");
    }
}

TEST(FileSystem, ReadImageKeepsTheFilesChannelsAndSize)
{
    // Three columns, two rows, top row first.
    // clang-format off
    const std::vector<unsigned char> rgb = {
        1,  2,  3,  4,  5,  6,  7,  8,  9,
        10, 11, 12, 13, 14, 15, 16, 17, 18,
    };
    // clang-format on
    const std::string name = "FileSystem.rgb.png";
    JXTest::ScopedFile file(FileSystem::GetWorkingDirectory() + name);
    ASSERT_TRUE(JXTest::WritePng(file.path(), 3, 2, 3, rgb));

    unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    ASSERT_TRUE(FileSystem::ReadImage(name, data, width, height, channels, false, false));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(channels, 3);
    // The rows are packed without padding: 3 * 2 * 3 = 18 bytes, equal to the source array byte
    // for byte.
    EXPECT_EQ(std::vector<unsigned char>(data, data + width * height * channels), rgb);
    // The reader hands over a buffer that its caller has to release, with free and not delete.
    std::free(data);

    // Flipped: the bottom row comes first.
    data = nullptr;
    // The last two arguments ask for the flip and for the path as given. Flipping swaps whole rows
    // of 3 * 3 = 9 bytes and keeps the order inside each row.
    ASSERT_TRUE(FileSystem::ReadImage(file.path(), data, width, height, channels, true, true));
    const std::vector<unsigned char> flipped(data, data + 18);
    std::free(data);
    // clang-format off
    const std::vector<unsigned char> bottomFirst = {
        10, 11, 12, 13, 14, 15, 16, 17, 18,
        1,  2,  3,  4,  5,  6,  7,  8,  9,
    };
    // clang-format on
    EXPECT_EQ(flipped, bottomFirst);

    // The flip setting does not stick to the next load.
    data = nullptr;
    ASSERT_TRUE(FileSystem::ReadImage(name, data, width, height, channels, false, false));
    EXPECT_EQ(std::vector<unsigned char>(data, data + 18), rgb);
    std::free(data);
}

TEST(FileSystem, ReadImageFailuresLogAndGiveNoPixels)
{
    const std::string directory = FileSystem::GetWorkingDirectory();
    JXTest::ScopedFile text(directory + "FileSystem.not-an-image.png");
    JXTest::WriteWholeFile(text.path(), "this is not a picture");

    struct Row
    {
        const char* what;
        std::string path;
        bool absolute;
        std::string loggedPath;
    };
    const Row rows[] = {
        {"missing", "missing.png", false, directory + "missing.png"},
        {"not an image", "FileSystem.not-an-image.png", false, text.path()},
        {"missing absolute", "/nonexistent/x.png", true, "/nonexistent/x.png"},
        {"missing absolute, given as relative", "/nonexistent/x.png", false, "/nonexistent/x.png"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        unsigned char sentinel = 0;
        unsigned char* data = &sentinel;
        int width = 0;
        int height = 0;
        int channels = 0;
        bool result = true;
        const std::string output = JXTest::CaptureStdout(
            [&] { result = FileSystem::ReadImage(row.path, data, width, height, channels, true, row.absolute); });
        EXPECT_FALSE(result);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(output,
                  JXTest::LogLine("ERROR", "FileSystem", "Image from " + row.loggedPath + " could not be loaded"));
    }
}

namespace
{
    // A scratch directory holding the awkward files both readers must refuse.
    class FileSystemUntrusted : public testing::Test
    {
    protected:
        void SetUp() override { ASSERT_FALSE(m_Scratch.path().empty()) << "cannot make a scratch directory"; }

        std::string PathOf(const std::string& name) const { return m_Scratch.path(name); }

        // A FIFO that nobody writes to: opening or reading it in the usual way waits forever.
        std::string MakeFifo(const std::string& name) const
        {
            const std::string path = PathOf(name);
            // EXPECT and not ASSERT, because GoogleTest's ASSERT macros can only be used in
            // functions that return void. The same holds for the other helpers here that return a
            // value.
            EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
            return path;
        }

        // A file of `size` bytes that starts with `head` and is a hole after it.
        std::string MakeSparse(const std::string& name, const std::string& head, off_t size) const
        {
            const std::string path = PathOf(name);
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            EXPECT_GE(fd, 0);
            EXPECT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
            // Growing a file with ftruncate writes no data, so on a file system that supports
            // holes even a 4 GiB file takes next to no disk space while reporting its full size.
            EXPECT_EQ(ftruncate(fd, size), 0);
            close(fd);
            return path;
        }

        std::string MakeFile(const std::string& name, const std::string& bytes) const
        {
            return m_Scratch.write(name, bytes);
        }

        // GoogleTest builds a new fixture object for each test, so file names may repeat from one
        // test to another without the tests sharing this member.
        JXTest::ScratchDirectory m_Scratch{"jx-untrusted"};
    };

    // Runs `call` on another thread and waits up to ten seconds for it. A call still waiting
    // on a FIFO after that is released by a writer opening and closing it, so the test fails
    // instead of hanging; returns whether the call had finished in time.
    bool FinishesPromptly(const std::function<void()>& call, const std::string& fifo)
    {
        // The async policy forces a thread of its own. Under the default policy the call might be
        // deferred, and wait_for would then return at once without having run it.
        std::future<void> done = std::async(std::launch::async, call);
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            return true;
        if (!fifo.empty())
        {
            // With O_NONBLOCK this open fails at once when no reader has the FIFO open, so the
            // helper cannot get stuck on the very thing it is there to release.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        // The callers' lambdas write to their own locals by reference, so the thread must have
        // ended before this function returns.
        done.wait();
        return false;
    }

    // Peak resident memory of this process so far, in KiB.
    long PeakResidentKiB()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // This is a high-water mark that never falls, so a test takes it before and after a call
        // and looks at the growth. Memory use that stays below an earlier peak does not show.
        return usage.ru_maxrss;
    }

    // The 4 is widened before the shift, since 4 << 30 does not fit a 32-bit int. The value is
    // 2^32, so a size cut down to 32 bits would come out as 0 and look small.
    constexpr off_t FourGiB = off_t{4} << 30;

    // PNG stores its numbers most significant byte first. The shifts run 24, 16, 8, 0, so
    // 0x00000104 is appended as 00, 00, 01, 04.
    void PutBigEndian(std::string& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    }

    // Works out the checksum of the bytes from `from` to the end, one bit at a time. The register
    // starts with all bits set and is inverted at the end, as PNG's chunk checksum requires.
    uint32_t Crc32(const std::string& bytes, std::size_t from)
    {
        uint32_t crc = 0xFFFFFFFFu;
        for (std::size_t i = from; i < bytes.size(); ++i)
        {
            // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
            // sign-extended and change the upper 24 bits as well.
            crc ^= static_cast<unsigned char>(bytes[i]);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    // Appends one chunk: length, type, body, checksum. The length counts the body alone, but the
    // checksum covers type and body, which is why `start` is taken after the length has been
    // written. `type` must be four characters. An empty body still gives a complete chunk of 4 + 4
    // + 4 = 12 bytes.
    void PutChunk(std::string& png, const char* type, const std::string& body)
    {
        PutBigEndian(png, static_cast<uint32_t>(body.size()));
        const std::size_t start = png.size();
        png += type;
        png += body;
        PutBigEndian(png, Crc32(png, start));
    }

    // A complete PNG whose image data (`raw`: filtered rows) is kept in stored, uncompressed
    // deflate blocks; `chunks` go between the header and the data.
    std::string StoredPng(uint32_t width, uint32_t height, int bitDepth, int colorType, const std::string& raw,
                          const std::string& chunks = "")
    {
        std::string header;
        PutBigEndian(header, width);
        PutBigEndian(header, height);
        header += static_cast<char>(bitDepth);
        header += static_cast<char>(colorType);
        // The compression, filter and interlace methods, all zero. They bring the header to the 13
        // bytes PNG requires: 4 + 4 + 1 + 1 + 3.
        header += std::string(3, '\0');

        std::string stream = "\x78\x01";
        // The two halves of the Adler-32 checksum that closes a zlib stream. The low half starts
        // at 1, so the checksum of no data is 1.
        uint32_t low = 1;
        uint32_t high = 0;
        // The second condition lets an empty `raw` through once, giving a single final block of
        // length 0. `done` would then stay 0 for good, so the break at the bottom ends the loop.
        for (std::size_t done = 0; done < raw.size() || done == 0;)
        {
            // A stored block gives its length in 16 bits, so it holds at most 65535 bytes. For
            // example, 70000 bytes become blocks of 65535 and 4465.
            const std::size_t block = std::min<std::size_t>(raw.size() - done, 65535);
            // The lowest bit marks the last block, and the zero bits above it select the stored
            // type. Only the block that reaches the end of `raw` gets a 1.
            stream += static_cast<char>(done + block == raw.size() ? 1 : 0);
            stream += static_cast<char>(block & 0xFF);
            stream += static_cast<char>(block >> 8);
            // The length is repeated with its bits inverted, again low byte first, as the format
            // requires for a stored block.
            stream += static_cast<char>(~block & 0xFF);
            stream += static_cast<char>((~block >> 8) & 0xFF);
            stream.append(raw, done, block);
            done += block;
            if (block == 0)
                break;
        }
        for (const char byte : raw)
        {
            // The checksum runs over the uncompressed rows, not over the block headers. Both
            // halves are reduced at every step, so they stay below 65521 and each fits in 16 bits.
            low = (low + static_cast<unsigned char>(byte)) % 65521;
            high = (high + low) % 65521;
        }
        // The high half comes first, and the whole is big-endian, although the block lengths above
        // are little-endian.
        PutBigEndian(stream, high << 16 | low);

        std::string png = "\x89PNG\r\n\x1a\n";
        PutChunk(png, "IHDR", header);
        png += chunks;
        PutChunk(png, "IDAT", stream);
        PutChunk(png, "IEND", "");
        return png;
    }

    // A one-bit grey PNG of black pixels: many pixels in a file of an eighth of a byte each.
    std::string BlackOneBitPng(uint32_t width, uint32_t height)
    {
        // Each row is one zero filter byte followed by its bits rounded up to whole bytes. A width
        // of 8192 gives 1 + 1024 = 1025 bytes, and 8192 such rows give 8396800 bytes before
        // compression. The multiplication is done in size_t.
        return StoredPng(width, height, 1, 0, std::string((1 + (width + 7) / 8) * std::size_t{height}, '\0'));
    }

    // Gathers what one image read returned, filled in and printed. It does not free `data`; after
    // a successful load the test that holds the result has to.
    struct ImageResult
    {
        bool loaded = false;
        unsigned char* data = nullptr;
        int width = 0;
        int height = 0;
        int channels = 0;
        std::string output;
    };

    // Reads a path as given, flipped, while capturing the log. `data` starts at the address of a
    // local, so a failed read that left it alone would be seen as non-null; that address must not
    // be used after the return. The flip does not disturb the tests' pixel checks, since their
    // pictures have a single row or a single colour.
    ImageResult ReadImageOf(const std::string& path)
    {
        ImageResult result;
        unsigned char sentinel = 0;
        result.data = &sentinel;
        result.output = JXTest::CaptureStdout([&] {
            result.loaded =
                FileSystem::ReadImage(path, result.data, result.width, result.height, result.channels, true, true);
        });
        return result;
    }

    std::string ImageFailure(const std::string& path)
    {
        return JXTest::LogLine("ERROR", "FileSystem", "Image from " + path + " could not be loaded");
    }

    // Either the file loaded as the expected 16 pixels (and is freed), or it was refused with
    // the loader's error and no buffer.
    void ExpectLoadedAs(ImageResult& result, bool loads, const std::vector<unsigned char>& pixels,
                        const std::string& path)
    {
        EXPECT_EQ(result.loaded, loads);
        if (loads)
        {
            // Leaves this helper before a null pointer is read or freed. An ASSERT returns from
            // the helper only, so the calling test goes on.
            ASSERT_NE(result.data, nullptr);
            EXPECT_EQ(std::vector<unsigned char>(result.data, result.data + 16), pixels);
            std::free(result.data);
        }
        else
        {
            EXPECT_EQ(result.data, nullptr);
            EXPECT_EQ(result.output, ImageFailure(path));
        }
    }
}

TEST_F(FileSystemUntrusted, ReadFileRefusesAnythingButARegularFileWithoutWaiting)
{
    const std::string fifo = MakeFifo("shader.vert");
    struct Row
    {
        const char* what;
        std::string path;
    };
    const Row rows[] = {
        {"missing", PathOf("missing.vert")},
        {"directory", m_Scratch.path()},
        {"FIFO without a writer", fifo},
        // Endless: read to its end it would fill memory.
        {"character device", "/dev/zero"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::string contents = "unchanged";
        bool result = true;
        std::string output;
        // The lambda fills `output` and `result` on the other thread. They are read only after the
        // helper has waited for that thread to finish, so no lock is needed.
        EXPECT_TRUE(FinishesPromptly(
            [&] { output = JXTest::CaptureStdout([&] { result = FileSystem::ReadFile(row.path, contents, true); }); },
            fifo));
        EXPECT_FALSE(result);
        EXPECT_EQ(output, JXTest::LogLine("ERROR", "FileSystem", "Could not open file: " + row.path));
        EXPECT_EQ(contents, "unchanged");
    }
}

TEST_F(FileSystemUntrusted, ReadFileReadsUpToItsLimitAndRefusesMore)
{
    // The largest file reads whole, bytes exactly (no text-mode changes either).
    std::string largest(FileSystem::MaxTextFileSize, 'a');
    // A zero byte in front would cut the text short for a reader that treats it as a C string, and
    // the different last byte shows that the final position was read too.
    largest.front() = '\0';
    largest[1] = '\r';
    largest.back() = 'z';
    const std::string fits = MakeFile("largest.frag", largest);
    std::string contents;
    std::string output = JXTest::CaptureStdout([&] { EXPECT_TRUE(FileSystem::ReadFile(fits, contents, true)); });
    EXPECT_EQ(output, "");
    // EXPECT_EQ would print both strings on a failure, and these are as long as the largest file
    // allowed; this form prints only the condition.
    EXPECT_TRUE(contents == largest);

    // The limit is written out as a number, so a different limit in the logged message means
    // changing this text as well.
    const std::string tooLarge = "File too large (over 1048576 bytes): ";
    struct Row
    {
        const char* what;
        std::string path;
    };
    const Row rows[] = {
        {"one byte over", MakeFile("over.frag", largest + "!")},
        {"sparse 4 GiB", MakeSparse("huge.frag", "#version 330 core\n", FourGiB)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const long peakBefore = PeakResidentKiB();
        contents = "unchanged";
        bool result = true;
        output = JXTest::CaptureStdout([&] { result = FileSystem::ReadFile(row.path, contents, true); });
        EXPECT_FALSE(result);
        EXPECT_EQ(output, JXTest::LogLine("ERROR", "FileSystem", tooLarge + row.path));
        EXPECT_EQ(contents, "unchanged");
        // Nothing of the file was read into memory.
        EXPECT_LT(PeakResidentKiB() - peakBefore, 512 * 1024);
    }
}

TEST_F(FileSystemUntrusted, ReadImageRefusesBadFilesWithItsLineWithoutWaiting)
{
    const std::string fifo = MakeFifo("sprite.png");
    // A valid picture in front of a hole that makes the file too large to read.
    std::vector<unsigned char> grey(4 * 4, 0x40);
    const std::string small = PathOf("small.png");
    ASSERT_TRUE(JXTest::WritePng(small, 4, 4, 1, grey));
    std::ifstream smallFile(small, std::ios::binary);
    // The braces matter: with parentheses in their place, this would be parsed as the declaration
    // of a function.
    const std::string smallPng{std::istreambuf_iterator<char>(smallFile), std::istreambuf_iterator<char>()};

    struct Row
    {
        const char* what;
        std::string path;
    };
    const Row rows[] = {
        {"missing", PathOf("missing.png")},
        {"directory", m_Scratch.path()},
        {"FIFO without a writer", fifo},
        {"character device", "/dev/zero"},
        {"empty", MakeFile("empty.png", "")},
        {"PNG padded over the file limit",
         MakeSparse("padded.png", smallPng, static_cast<off_t>(FileSystem::MaxImageFileSize) + 1)},
        {"sparse 4 GiB", MakeSparse("huge.png", smallPng, FourGiB)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const long peakBefore = PeakResidentKiB();
        // The defaults already look like a refusal, with `loaded` false and a null pointer. The
        // expected log line is what shows that the read really ran, since `output` starts empty.
        ImageResult result;
        EXPECT_TRUE(FinishesPromptly([&] { result = ReadImageOf(row.path); }, fifo));
        EXPECT_FALSE(result.loaded);
        EXPECT_EQ(result.data, nullptr);
        EXPECT_EQ(result.output, ImageFailure(row.path));
        EXPECT_LT(PeakResidentKiB() - peakBefore, 512 * 1024);
    }
}

TEST_F(FileSystemUntrusted, ReadImageKeepsToTheSizeLimits)
{
    struct Row
    {
        const char* what;
        std::string path;
        bool loads;
        int width;
        int height;
    };
    const Row rows[] = {
        {"widest", MakeFile("wide.png", BlackOneBitPng(16384, 2)), true, 16384, 2},
        {"one column too wide", MakeFile("too-wide.png", BlackOneBitPng(16385, 2)), false, 0, 0},
        {"tallest", MakeFile("tall.png", BlackOneBitPng(2, 16384)), true, 2, 16384},
        {"one row too tall", MakeFile("too-tall.png", BlackOneBitPng(1, 16385)), false, 0, 0},
        {"most pixels", MakeFile("most.png", BlackOneBitPng(8192, 8192)), true, 8192, 8192},
        {"one row too many pixels", MakeFile("too-many.png", BlackOneBitPng(8192, 8193)), false, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ImageResult result = ReadImageOf(row.path);
        EXPECT_EQ(result.loaded, row.loads);
        if (row.loads)
        {
            EXPECT_EQ(result.output, "");
            EXPECT_EQ(result.width, row.width);
            EXPECT_EQ(result.height, row.height);
            EXPECT_EQ(result.channels, 1);
            ASSERT_NE(result.data, nullptr);
            const std::size_t last = static_cast<std::size_t>(row.width) * static_cast<std::size_t>(row.height) - 1;
            EXPECT_EQ(result.data[0], 0);
            EXPECT_EQ(result.data[last], 0);
            std::free(result.data);
        }
        else
        {
            EXPECT_EQ(result.data, nullptr);
            EXPECT_EQ(result.output, ImageFailure(row.path));
        }
    }
}

TEST_F(FileSystemUntrusted, ReadImageDecodesPngOnly)
{
    // Small valid files of formats the decoder could read if they were not switched off: each
    // a single grey or white pixel.
    const std::string bmp = std::string("BM") + std::string("\x3a\0\0\0\0\0\0\0\x36\0\0\0", 12) +
                            std::string("\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0", 24) +
                            std::string(16, '\0') + std::string("\xff\xff\xff\0", 4);
    // The literals contain zero bytes, at which a string built without a length would stop. The
    // lengths 13, 6 and 16 therefore have to be kept in step with the bytes. The last two formats
    // below contain no zero byte and need no length.
    const std::string gif = std::string("GIF89a\x01\0\x01\0\x80\0\0", 13) + std::string("\xff\xff\xff\0\0\0", 6) +
                            std::string(",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 16);
    const std::string tga = std::string("\0\0\x03\0\0\0\0\0\0\0\0\0\x01\0\x01\0\x08\0", 18) + "\x80";
    const std::string pgm = "P5 1 1 255\n\x80";
    const std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x80\x80\x80\x81";
    // The first element spells out the pair type, which fixes the element type of the list; the
    // braces after it are converted to that type.
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"white.bmp", bmp},
                                      {"white.gif", gif},
                                      {"grey.tga", tga},
                                      {"grey.pgm", pgm},
                                      {"grey.hdr", hdr}})
    {
        SCOPED_TRACE(name);
        const std::string path = MakeFile(name, bytes);
        ImageResult result = ReadImageOf(path);
        EXPECT_FALSE(result.loaded);
        EXPECT_EQ(result.data, nullptr);
        EXPECT_EQ(result.output, ImageFailure(path));
    }
}

TEST_F(FileSystemUntrusted, ReadImageRefusesChunkLayoutsTheDecoderMishandles)
{
    std::vector<unsigned char> grey(4 * 4, 0x40);
    const std::string source = PathOf("source.png");
    ASSERT_TRUE(JXTest::WritePng(source, 4, 4, 1, grey));
    std::ifstream sourceFile(source, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(sourceFile), std::istreambuf_iterator<char>()};
    const std::size_t idat = png.find("IDAT") - 4;      // the chunk's length field
    const std::size_t afterIdat = png.find("IEND") - 4; // stb_image_write puts one IDAT, then IEND

    std::string emptyChunk;
    PutChunk(emptyChunk, "IDAT", "");
    std::string claimsTooMuch = png;
    claimsTooMuch.replace(idat, 4, std::string("\x40\0\0\0", 4)); // 1 GiB in a file of bytes

    struct Row
    {
        const char* what;
        std::string bytes;
        bool loads;
    };
    const Row rows[] = {
        {"as written", png, true},
        {"an empty IDAT after the data", png.substr(0, afterIdat) + emptyChunk + png.substr(afterIdat), true},
        {"an empty IDAT before the data", png.substr(0, idat) + emptyChunk + png.substr(idat), false},
        {"an IDAT longer than the file", claimsTooMuch, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string path = MakeFile("chunks.png", row.bytes);
        ImageResult result = ReadImageOf(path);
        ExpectLoadedAs(result, row.loads, grey, path);
    }
}

TEST_F(FileSystemUntrusted, ReadImageGivesBlackForPaletteIndicesPastTheFilesEntries)
{
    // Four-bit indices 0, 1, 2 and 15 into a palette of red and green.
    std::string palette;
    PutChunk(palette, "PLTE", std::string("\xff\x00\x00\x00\xff\x00", 6));
    const std::string path = MakeFile("indexed.png", StoredPng(4, 1, 4, 3, std::string("\x00\x01\x2f", 3), palette));

    // A picture with all 256 entries white is read first: the decoder keeps its palette where
    // that one left its own, so entries the next file lacks would come out white, not black.
    std::string whitePalette;
    PutChunk(whitePalette, "PLTE", std::string(256 * 3, '\xff'));
    const std::string white = MakeFile("white.png", StoredPng(1, 1, 8, 3, std::string("\x00\xff", 2), whitePalette));

    const std::vector<unsigned char> expected = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
    for (int load = 0; load < 2; ++load)
    {
        ImageResult whiteResult = ReadImageOf(white);
        ASSERT_TRUE(whiteResult.loaded) << whiteResult.output;
        EXPECT_EQ(std::vector<unsigned char>(whiteResult.data, whiteResult.data + 3),
                  (std::vector<unsigned char>{255, 255, 255}));
        std::free(whiteResult.data);

        ImageResult result = ReadImageOf(path);
        ASSERT_TRUE(result.loaded) << result.output;
        EXPECT_EQ(result.channels, 3);
        EXPECT_EQ(std::vector<unsigned char>(result.data, result.data + 12), expected);
        std::free(result.data);
    }

    // A second palette is refused rather than chosen between.
    std::string twoPalettes = palette + palette;
    const std::string twice =
        MakeFile("two-palettes.png", StoredPng(4, 1, 4, 3, std::string("\x00\x01\x2f", 3), twoPalettes));
    ImageResult result = ReadImageOf(twice);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.output, ImageFailure(twice));
}

// The padding goes right after the file's own entries: every byte of every entry stays where
// the file put it, the last one included, and only the entries past them read black.
TEST_F(FileSystemUntrusted, ReadImageKeepsEveryByteOfAShortPalette)
{
    struct Row
    {
        const char* what;
        int entries;
    };
    for (const Row& row : {Row{"two entries", 2}, Row{"one entry short of full", 255}})
    {
        SCOPED_TRACE(row.what);
        // No entry holds a 0 byte, so a byte moved into the padding, or a pad byte in an entry, shows.
        std::string entries;
        for (int i = 0; i < row.entries; ++i)
            entries += std::string{static_cast<char>(0x10 + i % 200), static_cast<char>(0xF0 - i % 200),
                                   static_cast<char>(0x80 + i % 100)};
        std::string palette;
        PutChunk(palette, "PLTE", entries);
        // The first entry, the last one, and the first index past them.
        const int last = row.entries - 1;
        const std::string raw = {'\0', '\0', static_cast<char>(last), static_cast<char>(row.entries)};
        const std::string path = MakeFile("short-palette.png", StoredPng(3, 1, 8, 3, raw, palette));

        ImageResult result = ReadImageOf(path);
        ASSERT_TRUE(result.loaded) << result.output;
        EXPECT_EQ(result.channels, 3);
        const std::string expected = entries.substr(0, 3) + entries.substr(entries.size() - 3) + std::string(3, '\0');
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(result.data), 9), expected);
        std::free(result.data);
    }
}

TEST_F(FileSystemUntrusted, ReadImageRefusesAChunkClaimingOneBytePastTheEnd)
{
    std::vector<unsigned char> grey(4 * 4, 0x40);
    const std::string source = PathOf("source.png");
    ASSERT_TRUE(JXTest::WritePng(source, 4, 4, 1, grey));
    std::ifstream sourceFile(source, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(sourceFile), std::istreambuf_iterator<char>()};
    // The decoder stops at IEND without reading its data: the last chunk's claim is the one
    // only the chunk walk checks. Four bytes follow its type, the CRC.
    const std::size_t iend = png.size() - 12;
    // An IEND chunk without data is 12 bytes long: length, type and CRC, 4 each. If the file ended
    // in another way, the replacement below would overwrite something other than this length.
    ASSERT_EQ(png.compare(iend + 4, 4, "IEND"), 0);

    struct Row
    {
        const char* what;
        uint32_t claim;
        bool loads;
    };
    // Only the 4 CRC bytes follow the type. A claim of 4 ends exactly at the end of the file and
    // is accepted although it leaves no room for a CRC; 5 reaches one byte too far, and 12 reaches
    // 12 - 4 = 8 too far.
    const Row rows[] = {
        {"no data", 0, true},
        {"up to the last byte", 4, true},
        {"one byte past the end", 5, false},
        {"eight bytes past the end", 12, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::string claim;
        PutBigEndian(claim, row.claim);
        std::string bytes = png;
        // Four bytes replace four, so the file keeps its size and only the claimed length changes.
        bytes.replace(iend, 4, claim);
        const std::string path = MakeFile("claim.png", bytes);
        ImageResult result = ReadImageOf(path);
        ExpectLoadedAs(result, row.loads, grey, path);
    }
}

// Files cut inside a chunk's checksum, and palettes of lengths the decoder takes or refuses:
// each is loaded or refused with the loader's line, never brought down with an exception. An
// RGB picture may carry a palette (a suggestion for displays with few colours): unlike an
// indexed one, it is looked at only when decoded.
TEST_F(FileSystemUntrusted, ReadImageRefusesCutChecksumsAndMalformedPalettesWithItsLine)
{
    const std::string pixel("\0\x10\x20\x30", 4);
    // One RGB pixel with a palette of `length` bytes before the data.
    const auto withPalette = [&](std::size_t length) {
        std::string palette;
        PutChunk(palette, "PLTE", std::string(length, '\x7f'));
        return StoredPng(1, 1, 8, 2, pixel, palette);
    };
    const std::string rgb = StoredPng(1, 1, 8, 2, pixel);
    const std::size_t checksum = rgb.find("IEND") - 8; // the IDAT's, before IEND's length
    std::string palette;
    PutChunk(palette, "PLTE", std::string(6, '\x7f'));

    struct Row
    {
        const char* what;
        std::string bytes;
        bool loads;
    };
    const Row rows[] = {
        {"cut with three bytes of a checksum left", rgb.substr(0, checksum + 3), false},
        {"ending in a palette whose checksum is cut",
         rgb.substr(0, checksum + 4) + palette.substr(0, palette.size() - 2), false},
        {"a palette of 771 bytes (257 entries)", withPalette(771), false},
        {"a palette of 4 bytes (not whole entries)", withPalette(4), false},
        {"a palette of 768 bytes", withPalette(768), true},
        {"a palette of 3 bytes", withPalette(3), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string path = MakeFile("cut.png", row.bytes);
        ImageResult result = ReadImageOf(path);
        EXPECT_EQ(result.loaded, row.loads);
        if (result.loaded)
        {
            EXPECT_EQ(std::vector<unsigned char>(result.data, result.data + 3),
                      (std::vector<unsigned char>{0x10, 0x20, 0x30}));
            std::free(result.data);
        }
        else
        {
            EXPECT_EQ(result.data, nullptr);
            EXPECT_EQ(result.output, ImageFailure(path));
        }
    }
}

TEST_F(FileSystemUntrusted, ReadsThatStopShortOrAreInterrupted)
{
    using Step = JXTest::ReadStep;
    std::vector<unsigned char> grey(4 * 4, 0x40);
    const std::string image = PathOf("grey.png");
    ASSERT_TRUE(JXTest::WritePng(image, 4, 4, 1, grey));
    const std::string text = MakeFile("shader.frag", SampleText);

    struct Row
    {
        const char* what;
        std::vector<Step> steps;
        bool reads;
    };
    const Row rows[] = {
        {"interrupted reads are retried",
         {{Step::Interrupt}, {Step::Short, 3}, {Step::Interrupt}, {Step::Interrupt}},
         true},
        {"short reads are continued", {{Step::Short, 1}, {Step::Short, 2}, {Step::Short, 5}, {Step::Short, 1}}, true},
        {"a read fails part-way", {{Step::Short, 5}, {Step::Fail}}, false},
        {"the file ends before its size said", {{Step::Short, 5}, {Step::End}}, false},
        {"the file ends after an interrupted read", {{Step::Short, 5}, {Step::Interrupt}, {Step::End}}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        {
            JXTest::ScriptedReads reads(text, row.steps);
            std::string contents = "unchanged";
            bool result = !row.reads;
            const std::string output =
                JXTest::CaptureStdout([&] { result = FileSystem::ReadFile(text, contents, true); });
            ASSERT_GT(reads.reads(), 0u) << "core_tests is not linked with the read wrap";
            EXPECT_EQ(result, row.reads);
            EXPECT_EQ(contents, row.reads ? SampleText : "unchanged");
            EXPECT_EQ(output, row.reads ? "" : JXTest::LogLine("ERROR", "FileSystem", "Could not open file: " + text));
        }
        {
            JXTest::ScriptedReads reads(image, row.steps);
            ImageResult result = ReadImageOf(image);
            ExpectLoadedAs(result, row.reads, grey, image);
        }
    }
}

TEST_F(FileSystemUntrusted, BothReadersLeaveNoDescriptorOpen)
{
    using Step = JXTest::ReadStep;
    std::vector<unsigned char> grey(4 * 4, 0x40);
    const std::string image = PathOf("grey.png");
    ASSERT_TRUE(JXTest::WritePng(image, 4, 4, 1, grey));
    const std::string text = MakeFile("shader.frag", SampleText);
    const std::string fifo = MakeFifo("pipe");
    const std::string tooLargeText = MakeSparse("huge.frag", "#version 330 core\n", FourGiB);
    const std::string tooLargeImage = MakeSparse("huge.png", "\x89PNG\r\n\x1a\n", FourGiB);

    struct Row
    {
        const char* what;
        std::string text;
        std::string image;
        std::vector<Step> steps; // for both paths, when not empty
    };
    const Row rows[] = {
        {"read", text, image, {}},
        {"too large", tooLargeText, tooLargeImage, {}},
        {"missing", PathOf("missing.frag"), PathOf("missing.png"), {}},
        {"directory", m_Scratch.path(), m_Scratch.path(), {}},
        {"FIFO", fifo, fifo, {}},
        {"not an image", text, text, {}},
        {"a read fails", text, image, {{Step::Short, 5}, {Step::Fail}}},
        {"the file ends early", text, image, {{Step::End}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Counted before the script and the capture exist and compared after both are gone, so
        // whatever they hold open meanwhile is not charged to the reader.
        const int before = JXTest::OpenDescriptorCount();
        ASSERT_GT(before, 0);
        {
            JXTest::ScriptedReads reads(row.text, row.steps);
            std::string contents;
            // The result is left unchecked on purpose of the comparison that follows: the rows mix
            // successes and failures, and both must give back their descriptors.
            JXTest::CaptureStdout([&] { FileSystem::ReadFile(row.text, contents, true); });
        }
        EXPECT_EQ(JXTest::OpenDescriptorCount(), before) << "ReadFile";
        {
            JXTest::ScriptedReads reads(row.image, row.steps);
            ImageResult result = ReadImageOf(row.image);
            // After a refusal the pointer is not one to release, so null is passed in its place,
            // and free does nothing with null.
            std::free(result.loaded ? result.data : nullptr);
        }
        EXPECT_EQ(JXTest::OpenDescriptorCount(), before) << "ReadImage";
    }
}
