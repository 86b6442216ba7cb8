// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Loads arbitrary program images of arbitrary sizes from a real file and checks that the
// loader changes exactly the image's bytes, or nothing at all when it refuses.
//
// Input layout: byte 0 picks how the file's size is chosen (low two bits), the rest is its
// content, cut or padded with zeros to that size:
//   0  the size of the content itself
//   1  3576 + (byte 1 mod 16): either side of the largest accepted size
//   2  a 16-bit size from bytes 1 and 2
//   3  a size of up to 16 GiB from bytes 1 to 5, padded as a sparse file
// Content starts after the size bytes.

#include "chip8.h"

#include "ScratchFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr uint64_t LARGEST_IMAGE = 3583;
    constexpr char TOO_LARGE[] = "ROM too large to fit in memory\n";

    std::string RomPath;
    int RomFd = -1;
    ScratchFiles::OutputCapture Output("chip8_fuzz_loadrom");

    [[noreturn]] void Fail(const char* what)
    {
        ScratchFiles::Fail("chip8_fuzz_loadrom", what);
    }

    void RemoveRom()
    {
        unlink(RomPath.c_str());
    }

    // Makes the ROM file hold `content` followed by zeros up to `size` bytes.
    void WriteRom(const uint8_t* content, size_t length, uint64_t size)
    {
        if (length > size)
            length = static_cast<size_t>(size);
        if (ftruncate(RomFd, 0) != 0 || pwrite(RomFd, content, length, 0) != static_cast<ssize_t>(length) ||
            ftruncate(RomFd, static_cast<off_t>(size)) != 0)
            Fail("cannot write the ROM file");
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RomFd = ScratchFiles::Make("chip8-fuzz-rom", RomPath);
    if (RomFd < 0)
        Fail("cannot create the ROM file");
    std::atexit(RemoveRom);
    // Each load's message is checked.
    Output.start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const uint8_t mode = data[0] & 3;
    size_t header = 1;
    uint64_t romSize = 0;
    switch (mode)
    {
    case 0: romSize = size - 1; break;
    case 1:
        header = 2;
        romSize = size >= 2 ? 3576 + data[1] % 16 : 3576;
        break;
    case 2:
        header = 3;
        romSize = size >= 3 ? uint64_t{data[1]} | uint64_t{data[2]} << 8 : 0;
        break;
    case 3:
        header = 6;
        if (size >= 6)
            romSize = uint64_t{data[1]} | uint64_t{data[2]} << 8 | uint64_t{data[3]} << 16 | uint64_t{data[4]} << 24 |
                      uint64_t{data[5] & 3u} << 32;
        break;
    }
    const uint8_t* content = data + (header < size ? header : size);
    const size_t length = size - (header < size ? header : size);
    WriteRom(content, length, romSize);

    // A pattern that differs from the image's bytes in most places, so stray writes show.
    CHIP8::Reset();
    for (unsigned int address = 0; address < sizeof CHIP8::MEMORY; ++address)
        CHIP8::MEMORY[address] = static_cast<unsigned char>(address * 151 + data[0] + 1);
    CHIP8::PROGRAM_COUNTER = 0x321;
    unsigned char before[sizeof CHIP8::MEMORY];
    std::memcpy(before, CHIP8::MEMORY, sizeof before);

    Output.clear();
    const bool loaded = CHIP8::LoadRom(RomPath.data());
    const std::string output = Output.read();

    if (romSize <= LARGEST_IMAGE)
    {
        if (!loaded || !output.empty())
            Fail("an image that fits was refused or reported something");
        const size_t copied = length < romSize ? length : static_cast<size_t>(romSize);
        if (std::memcmp(CHIP8::MEMORY + 0x200, content, copied) != 0)
            Fail("the image's bytes were not copied to 0x200");
        for (size_t i = copied; i < romSize; ++i)
            if (CHIP8::MEMORY[0x200 + i] != 0)
                Fail("the image's zero padding was not copied");
        const size_t end = 0x200 + static_cast<size_t>(romSize);
        if (std::memcmp(CHIP8::MEMORY, before, 0x200) != 0 ||
            std::memcmp(CHIP8::MEMORY + end, before + end, sizeof before - end) != 0)
            Fail("memory outside the image changed");
    }
    else
    {
        if (loaded || output != TOO_LARGE)
            Fail("an image too large was not refused with its message");
        if (std::memcmp(CHIP8::MEMORY, before, sizeof before) != 0)
            Fail("a refused load changed memory");
    }
    if (CHIP8::PROGRAM_COUNTER != 0x321)
        Fail("loading moved the program counter");
    return 0;
}
