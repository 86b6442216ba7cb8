#include "Core/FileSystem.h"

#include "ChildProcess.h"
#include "ImageFiles.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using JX::FileSystem;

namespace
{
    // The test binary's directory, found without the code under test.
    std::string ExecutableDirectory()
    {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    }

    constexpr const char* SampleText = "#version 330 core\n\tline two\r\nno newline at end";
}

TEST(FileSystem, WorkingDirectoryIsTheExecutablesDirectory)
{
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
    JXTest::ScopedFile file(FileSystem::GetWorkingDirectory() + name);
    JXTest::WriteWholeFile(file.path(), SampleText);

    // Somewhere else, so a path taken from the current directory would miss.
    ASSERT_EQ(chdir("/"), 0);
    std::string contents = "old";
    std::string output = JXTest::CaptureStdout([&] { EXPECT_TRUE(FileSystem::ReadFile(name, contents, false)); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(contents, SampleText);

    // The same name taken as it stands is looked up in the current directory.
    contents = "old";
    output = JXTest::CaptureStdout([&] { EXPECT_FALSE(FileSystem::ReadFile(name, contents, true)); });
    EXPECT_EQ(output, JXTest::LogLine("ERROR", "FileSystem", "Could not open file: " + name));
    EXPECT_EQ(contents, "old");
}

TEST(FileSystem, ReadFileTakesAbsolutePathsAsTheyStand)
{
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / ("jx-fs-" + std::to_string(getpid()));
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

TEST(FileSystem, ReadFileOfAnEmptyFileGivesEmptyContents)
{
    JXTest::ScopedFile file(FileSystem::GetWorkingDirectory() + "FileSystem.empty.txt");
    JXTest::WriteWholeFile(file.path(), "");
    std::string contents = "old";
    EXPECT_TRUE(FileSystem::ReadFile("FileSystem.empty.txt", contents, false));
    EXPECT_EQ(contents, "");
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
    const std::vector<unsigned char> rgb = {
        1,  2,  3,  4,  5,  6,  7,  8,  9,
        10, 11, 12, 13, 14, 15, 16, 17, 18,
    };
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
    EXPECT_EQ(std::vector<unsigned char>(data, data + width * height * channels), rgb);
    std::free(data);

    // Flipped: the bottom row comes first.
    data = nullptr;
    ASSERT_TRUE(FileSystem::ReadImage(file.path(), data, width, height, channels, true, true));
    const std::vector<unsigned char> flipped(data, data + 18);
    std::free(data);
    const std::vector<unsigned char> bottomFirst = {
        10, 11, 12, 13, 14, 15, 16, 17, 18,
        1,  2,  3,  4,  5,  6,  7,  8,  9,
    };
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
