// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "chip8.h"
#include "MachineHelpers.h"
#include "ScratchDirectory.h"
#include "ScriptedReads.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace MachineTest;

namespace
{
    // A scratch directory per test, with helpers to make files in it, and a machine whose
    // memory holds a known pattern so that any stray write shows.
    class LoadRom : public testing::Test
    {
    protected:
        // PowerOn comes before the pattern because it leaves memory zeroed and would wipe it. The
        // snapshot comes last, so it holds what the loader finds when a test starts.
        void SetUp() override
        {
            // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
            // an empty scratch path.
            ASSERT_FALSE(m_Scratch.path().empty()) << "cannot make a scratch directory";

            PowerOn();
            // Seven is odd, so 256 neighbouring addresses get 256 different values before the
            // pattern repeats. Address 0x200 holds 3 and 0x205 holds 38. A block filled with one
            // value, or moved by a few bytes, therefore differs from the snapshot.
            for (int address = 0; address < 4096; ++address)
                CHIP8::MEMORY[address] = static_cast<unsigned char>(address * 7 + 3);
            // Neither 0 nor the usual start at 0x200, so a loader that set the counter would be
            // noticed.
            CHIP8::PROGRAM_COUNTER = 0x234;
            std::memcpy(m_Before, CHIP8::MEMORY, sizeof m_Before);
        }

        std::string PathOf(const std::string& name) const { return m_Scratch.path(name); }

        // A file holding `bytes`.
        std::string MakeFile(const std::string& name, const std::vector<unsigned char>& bytes) const
        {
            // The string is built from an iterator pair, so zero bytes in the image don't cut it
            // short, and an empty vector gives an empty file.
            return m_Scratch.write(name, std::string(bytes.begin(), bytes.end()));
        }

        // Bytes 0, 1, 2, ... with a marker at either end.
        static std::vector<unsigned char> Image(size_t size)
        {
            // Byte i is the low eight bits of i XOR 0x5A: offset 0 gives 0x5A, offset 255 gives
            // 0xA5, and offset 256 starts over with 0x5A.
            std::vector<unsigned char> bytes(size);
            for (size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<unsigned char>(i ^ 0x5A);
            return bytes;
        }

        // Runs the loader with standard output captured.
        bool Load(const std::string& path, std::string& out)
        {
            // The result comes back through the captured reference, since CaptureStdout returns
            // the printed text. That text replaces whatever `out` held, so one string can serve
            // several loads. The cast is there because LoadRom takes a non-const pointer.
            bool result = false;
            out = JXTest::CaptureStdout([&] { result = CHIP8::LoadRom(const_cast<char*>(path.c_str())); });
            return result;
        }

        // Compares all 4096 bytes with the snapshot from SetUp. After a successful load of a
        // non-empty image this is expected to be false, so a test that mixes outcomes has to put
        // the pattern back first.
        bool MemoryUnchanged() const { return std::memcmp(m_Before, CHIP8::MEMORY, sizeof m_Before) == 0; }

        // GoogleTest builds a new fixture object for each test, so names such as "pipe" and
        // "empty.ch8" can be used by several tests without clashing.
        JXTest::ScratchDirectory m_Scratch{"chip8-loadrom"};
        unsigned char m_Before[4096];
    };
}

TEST_F(LoadRom, CopiesImageToProgramStart)
{
    // At 300 bytes the image is longer than one 256-byte run of its own pattern. It covers 0x200
    // to 0x32B.
    const std::vector<unsigned char> image = Image(300);
    const std::string path = MakeFile("game.ch8", image);
    std::string out;
    EXPECT_TRUE(Load(path, out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY + 0x200, image.data(), image.size()), 0);
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY, m_Before, 0x200), 0);
    // The 3284 bytes from 0x32C to the end of memory must still hold the pattern.
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY + 0x200 + 300, m_Before + 0x200 + 300, 4096 - 0x200 - 300), 0);
    EXPECT_EQ(CHIP8::PROGRAM_COUNTER, 0x234);
}

TEST_F(LoadRom, LargestImageFillsMemoryUpToLastByteButOne)
{
    // 4096 - 512 - 1 = 3583, the largest size the loader accepts. The last image byte, 0xA4, lands
    // at 0xFFE, and 0xFFF keeps its pattern value 0xFC.
    const std::vector<unsigned char> image = Image(3583);
    std::string out;
    EXPECT_TRUE(Load(MakeFile("largest.ch8", image), out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY + 0x200, image.data(), image.size()), 0);
    EXPECT_EQ(CHIP8::MEMORY[0xFFE], image.back());
    EXPECT_EQ(CHIP8::MEMORY[0xFFF], m_Before[0xFFF]);
}

TEST_F(LoadRom, EmptyFileLoadsNothing)
{
    std::string out;
    // An empty file counts as a successful load. That differs from a non-empty file whose first
    // read already reports the end, which is a read failure.
    EXPECT_TRUE(Load(MakeFile("empty.ch8", {}), out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(MemoryUnchanged());
}

TEST_F(LoadRom, SecondImageOverlaysFirst)
{
    std::string out;
    EXPECT_TRUE(Load(MakeFile("first.ch8", {1, 2, 3, 4, 5}), out));
    EXPECT_TRUE(Load(MakeFile("second.ch8", {9, 8}), out));
    // The loader doesn't clear the program area first: 9 and 8 replace 1 and 2, while 3, 4 and 5
    // remain from the first image. The sixth byte shows that neither load wrote past 0x204.
    const unsigned char expected[6] = {9, 8, 3, 4, 5, m_Before[0x205]};
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY + 0x200, expected, 6), 0);
}

TEST_F(LoadRom, PathWithSpacesAndNonAsciiCharacters)
{
    std::string out;
    EXPECT_TRUE(Load(MakeFile("my gäme \xE2\x98\x85.ch8", {0x12, 0x34}), out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(CHIP8::MEMORY[0x200], 0x12);
    EXPECT_EQ(CHIP8::MEMORY[0x201], 0x34);
}

TEST_F(LoadRom, RefusesImageOfWholeProgramArea)
{
    std::string out;
    // 3584 is 4096 - 0x200, one byte more than the largest accepted image. The refusal has to come
    // before anything is copied, as memory must be unchanged.
    EXPECT_FALSE(Load(MakeFile("too-large.ch8", Image(3584)), out));
    EXPECT_EQ(out, "ROM too large to fit in memory\n");
    EXPECT_TRUE(MemoryUnchanged());
}

TEST_F(LoadRom, RefusesHugeSparseFileWithoutReadingIt)
{
    // Eight GiB of holes: reading or buffering it would take seconds and gigabytes.
    const std::string path = PathOf("huge.ch8");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // 8 << 30 is 2 to the 33rd, whose low 32 bits are zero. A size cut to 32 bits would look like
    // an empty file and load successfully. The LL suffix keeps the shift itself from overflowing
    // an int.
    ASSERT_EQ(ftruncate(fd, 8LL << 30), 0);
    close(fd);

    // ru_maxrss is a high-water mark for the process and doesn't fall, so the difference is how
    // far the load raised it. The limit of 16 * 1024 KiB is 16 MiB.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    std::string out;
    EXPECT_FALSE(Load(path, out));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);

    EXPECT_EQ(out, "ROM too large to fit in memory\n");
    EXPECT_TRUE(MemoryUnchanged());
    // Peak resident memory, in KiB, must not have grown by anything like the file.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);
}

TEST_F(LoadRom, PathsThatAreNotRegularFilesFailToOpen)
{
    const std::string missing = m_Scratch.path("missing \xC3\xA9.ch8");
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);

    // A FIFO without a writer must not block the loader; if it does, the alarm ends the test.
    alarm(10);
    // The missing name fails in open() itself, but the directory, the FIFO and the devices exist
    // and have to be refused for what they are. Judged by reading alone, /dev/null would pass for
    // an empty file and /dev/zero would have no end.
    const std::string paths[] = {missing, m_Scratch.path(), fifo, "/dev/null", "/dev/zero", ""};
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        std::string out;
        EXPECT_FALSE(Load(path, out));
        EXPECT_EQ(out, "Failed to open ROM from path: " + path + "\n");
        EXPECT_TRUE(MemoryUnchanged());
    }
    // SIGALRM ends the whole process by default, so a pending alarm must be cancelled before later
    // tests run.
    alarm(0);
}

TEST_F(LoadRom, ShowsControlCharactersOfAPathEscaped)
{
    // Each name missing; what the line shows of it. Printable text, UTF-8 letters, a non-breaking
    // space and a backslash stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"red \x1b[31mgame.ch8", "red \\x1b[31mgame.ch8"},
        {"two\nlines\r.ch8", "two\\x0alines\\x0d.ch8"},
        {"\ttab\x01\x7f.ch8", "\\x09tab\\x01\\x7f.ch8"},
        // C1 controls as UTF-8 encodes them: U+009B is a CSI to some terminals.
        {"csi\xC2\x9B"
         "2J\xC2\x80.ch8",
         "csi\\xc2\\x9b2J\\xc2\\x80.ch8"},
        {"\xC3\xA9t\xC3\xA9\xC2\xA0"
         "back\\slash.ch8",
         "\xC3\xA9t\xC3\xA9\xC2\xA0"
         "back\\slash.ch8"},
        // A lead byte at the end stays alone.
        {"end\xC2", "end\xC2"},
    };
    // A control byte is shown as a backslash, x and two lower-case hex digits. C2 starts both
    // U+009B and U+00A0, so the byte after it decides: C2 9B is escaped, C2 A0 is left alone. Some
    // literals in the table are split because C++ takes every hex digit that follows into an
    // escape, and "\x9B2" would be read as one.
    for (const auto& [name, shown] : cases)
    {
        // Tracing the escaped form keeps raw control characters out of a failure report.
        SCOPED_TRACE(shown);
        std::string out;
        EXPECT_FALSE(Load(PathOf(name), out));
        EXPECT_EQ(out, "Failed to open ROM from path: " + PathOf(shown) + "\n");
        EXPECT_TRUE(MemoryUnchanged());
    }
}

TEST_F(LoadRom, OneByteProgramLoadsAlone)
{
    std::string out;
    EXPECT_TRUE(Load(MakeFile("one.ch8", {0xA7}), out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(CHIP8::MEMORY[0x200], 0xA7);
    // Together with the next check this proves that exactly one byte was written: everything below
    // 0x200 and from 0x201 up matches the snapshot.
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY, m_Before, 0x200), 0);
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY + 0x201, m_Before + 0x201, 4096 - 0x201), 0);
}

TEST_F(LoadRom, ReadsThatStopShortOrAreInterrupted)
{
    using Step = JXTest::ReadStep;
    // Steps are played in order, one for each read. When they run out, the rest of the file must
    // still arrive: the retried case scripts 1 + 200 of the 300 bytes, leaving 99, and the
    // short-read case scripts 264, leaving 36.
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool loads;
    };
    const Case cases[] = {
        {"a read fails part-way", {{Step::Short, 100}, {Step::Fail}}, false},
        {"the file ends before its size said", {{Step::Short, 100}, {Step::End}}, false},
        {"nothing at all to read", {{Step::End}}, false},
        // The end is the end even when errno still says the read before was interrupted.
        {"the file ends after an interrupted read", {{Step::Short, 100}, {Step::Interrupt}, {Step::End}}, false},
        {"interrupted reads are retried",
         {{Step::Interrupt}, {Step::Short, 1}, {Step::Interrupt}, {Step::Interrupt}, {Step::Short, 200}},
         true},
        {"short reads are continued", {{Step::Short, 1}, {Step::Short, 7}, {Step::Short, 255}, {Step::Short, 1}}, true},
    };
    const std::vector<unsigned char> image = Image(300);
    const std::string path = MakeFile("scripted.ch8", image);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case that loads leaves the image in memory. Without this restore the next such case
        // could pass on old bytes, and a failing case could not use MemoryUnchanged.
        std::memcpy(CHIP8::MEMORY, m_Before, sizeof m_Before);
        std::string out;
        bool loaded = false;
        {
            // The script must exist before the load starts and is asked for its count before it
            // goes out of scope. A count of zero would mean the loader read the file directly, and
            // the cases expected to load would prove nothing.
            JXTest::ScriptedReads reads(path, c.steps);
            loaded = Load(path, out);
            ASSERT_GT(reads.reads(), 0u) << "machine_tests is not linked with the read wrap";
        }
        EXPECT_EQ(loaded, c.loads);
        if (c.loads)
        {
            EXPECT_EQ(out, "");
            EXPECT_EQ(std::memcmp(CHIP8::MEMORY + 0x200, image.data(), image.size()), 0);
        }
        else
        {
            EXPECT_EQ(out, "Failed to read ROM\n");
            // Even the 100 bytes delivered before a failure must not show in memory, so a load
            // either happens whole or not at all.
            EXPECT_TRUE(MemoryUnchanged());
        }
    }
}

TEST_F(LoadRom, OpensProgramAsDescriptorZeroWhenStandardInputIsClosed)
{
    const std::string path = MakeFile("stdin-closed.ch8", {0x12, 0x34, 0x56});
    // Keeps a second descriptor for standard input so that it can be put back. If there is none to
    // copy, the assertion stops the test before anything is closed.
    const int savedInput = dup(0);
    ASSERT_GE(savedInput, 0);
    close(0);

    // Not captured: the capture's own descriptors would take 0 first. The lowest free
    // descriptor is what open() gives, so the loader's file is 0.
    const bool loaded = CHIP8::LoadRom(const_cast<char*>(path.c_str()));
    // Still closed afterwards: the loader's descriptor 0 was its own to close.
    const bool stillClosed = fcntl(0, F_GETFD) == -1;
    // Descriptor 0 is restored before any expectation runs, and only after stillClosed was read,
    // since dup2 fills it again.
    dup2(savedInput, 0);
    close(savedInput);

    EXPECT_TRUE(loaded);
    const unsigned char expected[3] = {0x12, 0x34, 0x56};
    EXPECT_EQ(std::memcmp(CHIP8::MEMORY + 0x200, expected, 3), 0);
    EXPECT_TRUE(stillClosed);
}

TEST_F(LoadRom, LeavesNoDescriptorOpen)
{
    using Step = JXTest::ReadStep;
    const std::string good = MakeFile("good.ch8", Image(40));
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case
    {
        const char* name;
        std::string path;
        std::vector<Step> steps; // for `path`, when not empty
        bool loads;
    };
    const Case cases[] = {
        {"loaded", good, {}, true},
        {"empty", MakeFile("empty.ch8", {}), {}, true},
        {"too large", MakeFile("too-large.ch8", Image(3584)), {}, false},
        {"missing", PathOf("missing.ch8"), {}, false},
        {"directory", m_Scratch.path(), {}, false},
        {"FIFO", fifo, {}, false},
        {"a read fails", good, {{Step::Short, 10}, {Step::Fail}}, false},
        {"the file ends early", good, {{Step::End}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Counted afresh for each case, so a descriptor leaked by one isn't blamed on the next.
        const int before = JXTest::OpenDescriptorCount();
        ASSERT_GT(before, 0);
        std::string out;
        if (c.steps.empty())
        {
            EXPECT_EQ(Load(c.path, out), c.loads) << out;
        }
        else
        {
            // This object and the capture inside Load are both gone before the descriptors are
            // counted again, so the count shows only what the loader left behind.
            JXTest::ScriptedReads reads(c.path, c.steps);
            EXPECT_EQ(Load(c.path, out), c.loads) << out;
        }
        EXPECT_EQ(JXTest::OpenDescriptorCount(), before);
    }
}
