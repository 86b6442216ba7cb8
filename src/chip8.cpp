// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "chip8.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

unsigned char CHIP8_FONTSET[80] = {
    0xF0, 0x90, 0x90, 0x90, 0xF0, // 0
    0x20, 0x60, 0x20, 0x20, 0x70, // 1
    0xF0, 0x10, 0xF0, 0x80, 0xF0, // 2
    0xF0, 0x10, 0xF0, 0x10, 0xF0, // 3
    0x90, 0x90, 0xF0, 0x10, 0x10, // 4
    0xF0, 0x80, 0xF0, 0x10, 0xF0, // 5
    0xF0, 0x80, 0xF0, 0x90, 0xF0, // 6
    0xF0, 0x10, 0x20, 0x40, 0x40, // 7
    0xF0, 0x90, 0xF0, 0x90, 0xF0, // 8
    0xF0, 0x90, 0xF0, 0x10, 0xF0, // 9
    0xF0, 0x90, 0xF0, 0x90, 0x90, // A
    0xE0, 0x90, 0xE0, 0x90, 0xE0, // B
    0xF0, 0x80, 0x80, 0x80, 0xF0, // C
    0xE0, 0x90, 0x90, 0x90, 0xE0, // D
    0xF0, 0x80, 0xF0, 0x80, 0xF0, // E
    0xF0, 0x80, 0xF0, 0x80, 0x80, // F
};

namespace CHIP8
{
    unsigned char MEMORY[4096];
    unsigned char V[16];
    unsigned short INDEX_REGISTER;
    unsigned short PROGRAM_COUNTER;
    unsigned short STACK[16];
    unsigned short STACK_POINTER;
    unsigned short CURRENT_OPCODE;
    unsigned char DELAY_TIMER;
    unsigned char SOUND_TIMER;
    unsigned char PIXELS[2048];
    unsigned char KEYPAD[16];
    bool REDRAW_REQUIRED;
}

namespace
{
    using namespace CHIP8;

    constexpr unsigned int PROGRAM_START = 0x200;
    constexpr unsigned int MEMORY_MASK = 0xFFF;
    // One byte short of the end of memory: an image of the whole program area is refused.
    constexpr long MAX_ROM_SIZE = 4096 - PROGRAM_START - 1;
    constexpr unsigned int STACK_DEPTH = 16;
    constexpr unsigned int SCREEN_WIDTH = 64;
    constexpr unsigned int SCREEN_HEIGHT = 32;

    // The byte at `address`; addresses past the end of memory wrap around.
    inline unsigned char& At(unsigned int address)
    {
        return MEMORY[address & MEMORY_MASK];
    }

    // Appends `word` as four upper-case hexadecimal digits.
    inline char* AppendHex4(char* out, unsigned short word)
    {
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        out[0] = DIGITS[(word >> 12) & 0xF];
        out[1] = DIGITS[(word >> 8) & 0xF];
        out[2] = DIGITS[(word >> 4) & 0xF];
        out[3] = DIGITS[word & 0xF];
        return out + 4;
    }

    // Prints `prefix`, the word as 0x%04X and a newline, formatted by hand: the interpreter
    // prints on every cycle, and printf's parsing would cost more than the instruction. Out of
    // line: these lines are rare, and their buffer inlined into the cycle would give every
    // cycle a stack-protector frame.
    template <std::size_t N>
    [[gnu::noinline]] void PrintWordLine(const char (&prefix)[N], unsigned short word)
    {
        char line[N + 8];
        std::memcpy(line, prefix, N - 1);
        char* out = AppendHex4(line + N - 1, word);
        *out++ = '\n';
        std::fwrite(line, 1, static_cast<std::size_t>(out - line), stdout);
    }

    constexpr char TRACE_HEAD[] = "Starting Emulation Cycle...\nCurrent PROGRAM_COUNTER: ";
    constexpr char TRACE_MIDDLE[] = "\nCurrent OPCODE: 0x";
    constexpr std::size_t TRACE_HEAD_LENGTH = sizeof TRACE_HEAD - 1;

    // The head, up to five digits, the middle, four digits and the newline.
    using TraceBuffer = std::array<char, TRACE_HEAD_LENGTH + 5 + sizeof TRACE_MIDDLE - 1 + 4 + 1>;

    constexpr TraceBuffer StartTrace()
    {
        TraceBuffer line{};
        for (std::size_t i = 0; i < TRACE_HEAD_LENGTH; ++i)
            line[i] = TRACE_HEAD[i];
        return line;
    }

    // The trace is built here rather than on the stack: its head never changes, so it is
    // written once, and a buffer in the hot function would cost it a stack-protector frame.
    TraceBuffer TRACE_LINE = StartTrace();

    // Two characters per entry: "00" to "99" for the decimal pairs, "00" to "FF" for the bytes.
    constexpr std::array<char, 200> DecimalPairs()
    {
        std::array<char, 200> pairs{};
        for (std::size_t i = 0; i < 100; ++i)
        {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }
    constexpr std::array<char, 512> HexPairs()
    {
        constexpr char DIGITS[] = "0123456789ABCDEF";
        std::array<char, 512> pairs{};
        for (std::size_t i = 0; i < 256; ++i)
        {
            pairs[2 * i] = DIGITS[i >> 4];
            pairs[2 * i + 1] = DIGITS[i & 0xF];
        }
        return pairs;
    }
    constexpr std::array<char, 200> DECIMAL_PAIRS = DecimalPairs();
    constexpr std::array<char, 512> HEX_PAIRS = HexPairs();

    // Entry `index` of a table of pairs.
    template <std::size_t N>
    const char* Pair(const std::array<char, N>& pairs, std::size_t index)
    {
        return &pairs[2 * index];
    }

    // The three trace lines of a cycle, in one write: PC in decimal, the word in hexadecimal.
    // Digits go two at a time from tables: this runs on every cycle.
    void PrintTrace(unsigned int pc, unsigned short word)
    {
        const unsigned int length = pc >= 10000 ? 5 : pc >= 1000 ? 4 : pc >= 100 ? 3 : pc >= 10 ? 2 : 1;
        char* const line = TRACE_LINE.data();
        char* out = line + TRACE_HEAD_LENGTH + length;
        char* const middle = out;
        while (pc >= 100)
        {
            out -= 2;
            std::memcpy(out, Pair(DECIMAL_PAIRS, pc % 100), 2);
            pc /= 100;
        }
        if (pc >= 10)
            std::memcpy(out - 2, Pair(DECIMAL_PAIRS, pc), 2);
        else
            out[-1] = static_cast<char>('0' + pc);

        std::memcpy(middle, TRACE_MIDDLE, sizeof TRACE_MIDDLE - 1);
        out = middle + sizeof TRACE_MIDDLE - 1;
        std::memcpy(out, Pair(HEX_PAIRS, word >> 8), 2);
        std::memcpy(out + 2, Pair(HEX_PAIRS, word & 0xFF), 2);
        out[4] = '\n';
        std::fwrite(line, 1, static_cast<std::size_t>(out + 5 - line), stdout);
    }

    // The word repeats on the next cycle; the timers still step.
    void Unknown(unsigned short word)
    {
        PrintWordLine("Unknown Opcode: 0x", word);
    }

    void Next()
    {
        PROGRAM_COUNTER += 2;
    }

    void SkipIf(bool condition)
    {
        PROGRAM_COUNTER += condition ? 4 : 2;
    }

    // 8XY?: every result is computed from the registers as they were, VX is stored first and
    // VF last, so the flag survives X = F and an operand Y = F is the old flag.
    // Returns false for the selectors that do not exist.
    bool Arithmetic(unsigned int x, unsigned int y, unsigned int selector)
    {
        const unsigned int vx = V[x];
        const unsigned int vy = V[y];
        unsigned int flag;
        // clang-format off
        switch (selector)
        {
        case 0x0: V[x] = static_cast<unsigned char>(vy); return true;
        case 0x1: V[x] = static_cast<unsigned char>(vx | vy); return true;
        case 0x2: V[x] = static_cast<unsigned char>(vx & vy); return true;
        case 0x3: V[x] = static_cast<unsigned char>(vx ^ vy); return true;
        case 0x4: V[x] = static_cast<unsigned char>(vx + vy); flag = vx + vy > 0xFF; break;
        case 0x5: V[x] = static_cast<unsigned char>(vx - vy); flag = vx >= vy; break;
        case 0x6: V[x] = static_cast<unsigned char>(vx >> 1); flag = vx & 1; break;
        case 0x7: V[x] = static_cast<unsigned char>(vy - vx); flag = vy >= vx; break;
        case 0xE: V[x] = static_cast<unsigned char>(vx << 1); flag = vx >> 7; break;
        default: return false;
        }
        // clang-format on
        V[0xF] = static_cast<unsigned char>(flag);
        return true;
    }

    // DXYN: the start position wraps onto the screen; cells past the right or bottom edge
    // are clipped, neither drawn nor counted as a collision.
    void DrawSprite(unsigned int x, unsigned int y, unsigned int height)
    {
        const unsigned int x_coord = V[x] % SCREEN_WIDTH;
        const unsigned int y_coord = V[y] % SCREEN_HEIGHT;
        V[0xF] = 0;

        for (unsigned int row = 0; row < height && y_coord + row < SCREEN_HEIGHT; ++row)
        {
            const unsigned int pixel_row = At(INDEX_REGISTER + row);
            unsigned char* cells = &PIXELS[static_cast<std::size_t>(y_coord + row) * SCREEN_WIDTH];
            for (unsigned int column = 0; column < 8 && x_coord + column < SCREEN_WIDTH; ++column)
            {
                if (!(pixel_row & (0x80u >> column)))
                    continue;
                unsigned char& cell = cells[x_coord + column];
                if (cell == 1)
                    V[0xF] = 1;
                cell ^= 1;
            }
        }
        REDRAW_REQUIRED = true;
    }

    // 00E0: every cell dark, and a frame to show it.
    void ClearScreen()
    {
        std::memset(PIXELS, 0, sizeof PIXELS);
        REDRAW_REQUIRED = true;
        Next();
    }

    // 2NNN: the address of the call itself goes on the stack; a full stack refuses the call
    // and the word repeats.
    void Call(unsigned short pc, unsigned short word)
    {
        if (STACK_POINTER >= STACK_DEPTH)
        {
            PrintWordLine("Stack overflow: 0x", word);
            return;
        }
        STACK[STACK_POINTER] = pc;
        PrintWordLine("PC put on stack: 0x", pc);
        ++STACK_POINTER;
        PROGRAM_COUNTER = word & 0xFFF;
    }

    // 00EE: resumes after the call on top of the stack; an empty stack refuses the return and
    // the word repeats.
    void Return(unsigned short word)
    {
        // A stack pointer beyond the stack can only come from outside; treat it as empty.
        if (STACK_POINTER == 0 || STACK_POINTER > STACK_DEPTH)
        {
            PrintWordLine("Stack underflow: 0x", word);
            return;
        }
        --STACK_POINTER;
        PROGRAM_COUNTER = static_cast<unsigned short>(STACK[STACK_POINTER] + 2);
        PrintWordLine("PC from stack: 0x", STACK[STACK_POINTER]);
    }

    // FX0A: the highest key down goes to VX. Returns false while no key is down.
    bool WaitForKey(unsigned int x)
    {
        bool key_pressed = false;
        for (unsigned int key = 0; key < 16; ++key)
        {
            if (KEYPAD[key] != 0)
            {
                V[x] = static_cast<unsigned char>(key);
                key_pressed = true;
            }
        }
        return key_pressed;
    }

    // Returns false when the instruction waits for a key and the timers must not step.
    bool ExecuteMisc(unsigned int x, unsigned int selector, unsigned short word)
    {
        switch (selector)
        {
        case 0x07: V[x] = DELAY_TIMER; break;
        case 0x0A:
            if (!WaitForKey(x))
                return false;
            break;
        case 0x15: DELAY_TIMER = V[x]; break;
        case 0x18: SOUND_TIMER = V[x]; break;
        case 0x1E: INDEX_REGISTER += V[x]; break;
        case 0x29: INDEX_REGISTER = static_cast<unsigned short>(V[x] * 5); break;
        case 0x33:
            At(INDEX_REGISTER) = V[x] / 100;
            At(INDEX_REGISTER + 1) = V[x] / 10 % 10;
            At(INDEX_REGISTER + 2) = V[x] % 10;
            break;
        case 0x55:
            for (unsigned int j = 0; j <= x; ++j)
                At(INDEX_REGISTER + j) = V[j];
            break;
        case 0x65:
            for (unsigned int j = 0; j <= x; ++j)
                V[j] = At(INDEX_REGISTER + j);
            break;
        default: Unknown(word); return true;
        }
        Next();
        return true;
    }

    void StepTimers()
    {
        if (SOUND_TIMER != 0)
        {
            --SOUND_TIMER;
            if (SOUND_TIMER == 0)
            {
                std::putchar(0x07);
                std::puts("BEEP!");
            }
        }
        if (DELAY_TIMER != 0)
            --DELAY_TIMER;
    }

    // "Failed to open ROM from path: " and the path, its control characters (C0, DEL, and C1
    // as UTF-8 encodes them) written as \xhh: a name with a newline or an escape sequence
    // would otherwise split the line or drive the terminal it is shown on.
    void PrintOpenFailure(const char* file_path)
    {
        static constexpr char DIGITS[] = "0123456789abcdef";
        std::string line = "Failed to open ROM from path: ";
        const auto escape = [&](unsigned char byte) {
            line += "\\x";
            line += DIGITS[byte >> 4];
            line += DIGITS[byte & 0xF];
        };
        for (const char* at = file_path; *at != '\0'; ++at)
        {
            const auto byte = static_cast<unsigned char>(*at);
            const auto next = static_cast<unsigned char>(at[1]);
            if (byte < 0x20 || byte == 0x7F)
                escape(byte);
            else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F)
            {
                escape(byte);
                escape(next);
                ++at;
            }
            else
                line += *at;
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }

    // Reads exactly `size` bytes unless the file ends or fails first.
    bool ReadAll(int fd, unsigned char* buffer, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size)
        {
            const ssize_t count = read(fd, buffer + done, size - done);
            if (count > 0)
                done += static_cast<std::size_t>(count);
            else if (count == 0 || errno != EINTR)
                return false;
        }
        return true;
    }
}

namespace CHIP8
{
    void Reset()
    {
        STACK_POINTER = 0;
        CURRENT_OPCODE = 0;
        INDEX_REGISTER = 0;
        PROGRAM_COUNTER = PROGRAM_START;
        DELAY_TIMER = 0;
        SOUND_TIMER = 0;
        REDRAW_REQUIRED = false;

        std::memset(MEMORY, 0, sizeof MEMORY);
        std::memset(V, 0, sizeof V);
        std::memset(STACK, 0, sizeof STACK);
        std::memset(PIXELS, 0, sizeof PIXELS);
        std::memcpy(MEMORY, CHIP8_FONTSET, sizeof CHIP8_FONTSET);

        std::srand(static_cast<unsigned int>(std::time(nullptr)));
    }

    bool LoadRom(char* file_path)
    {
        // Non-blocking, so that a FIFO without a writer cannot hang the open; anything but a
        // regular file is then refused like a path that cannot be opened.
        const int rom_file = open(file_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat info;
        if (rom_file < 0 || fstat(rom_file, &info) != 0 || !S_ISREG(info.st_mode))
        {
            if (rom_file >= 0)
                close(rom_file);
            PrintOpenFailure(file_path);
            return false;
        }

        // The size is known before anything is read, so a huge file costs nothing.
        const long long rom_size = info.st_size;
        if (rom_size > MAX_ROM_SIZE)
        {
            close(rom_file);
            std::puts("ROM too large to fit in memory");
            return false;
        }

        // Memory changes only once the whole image has been read.
        unsigned char rom_buffer[MAX_ROM_SIZE];
        const bool result = ReadAll(rom_file, rom_buffer, static_cast<std::size_t>(rom_size));
        close(rom_file);
        if (!result)
        {
            std::puts("Failed to read ROM");
            return false;
        }

        std::memcpy(MEMORY + PROGRAM_START, rom_buffer, static_cast<std::size_t>(rom_size));
        return true;
    }

    void EmulateCycle()
    {
        const unsigned short pc = PROGRAM_COUNTER;
        const unsigned short word = static_cast<unsigned short>(At(pc) << 8 | At(pc + 1u));
        CURRENT_OPCODE = word;
        PrintTrace(pc, word);

        // Blank memory, not an instruction: stepping over it is not a cycle, so the timers stay.
        if (word == 0x0000)
        {
            Next();
            return;
        }

        const unsigned int x = (word >> 8) & 0xF;
        const unsigned int y = (word >> 4) & 0xF;
        const unsigned int n = word & 0xF;
        const unsigned int nn = word & 0xFF;
        const unsigned short nnn = word & 0xFFF;

        // clang-format off
        switch (word >> 12)
        {
        case 0x0:
            if (nn == 0xE0)
                ClearScreen();
            else if (nn == 0xEE)
                Return(word);
            else
                Unknown(word);
            break;
        case 0x1: PROGRAM_COUNTER = nnn; break;
        case 0x2: Call(pc, word); break;
        case 0x3: SkipIf(V[x] == nn); break;
        case 0x4: SkipIf(V[x] != nn); break;
        case 0x5: SkipIf(V[x] == V[y]); break;
        case 0x6: V[x] = static_cast<unsigned char>(nn); Next(); break;
        case 0x7: V[x] = static_cast<unsigned char>(V[x] + nn); Next(); break;
        case 0x8:
            if (Arithmetic(x, y, n))
                Next();
            else
                Unknown(word);
            break;
        case 0x9: SkipIf(V[x] != V[y]); break;
        case 0xA: INDEX_REGISTER = nnn; Next(); break;
        case 0xB: PROGRAM_COUNTER = static_cast<unsigned short>(nnn + V[0]); break;
        case 0xC: V[x] = static_cast<unsigned char>((std::rand() % 256) & nn); Next(); break;
        case 0xD: DrawSprite(x, y, n); Next(); break;
        case 0xE:
            if (nn == 0x9E)
                SkipIf(KEYPAD[V[x] & 0xF] != 0);
            else if (nn == 0xA1)
                SkipIf(KEYPAD[V[x] & 0xF] == 0);
            else
                Unknown(word);
            break;
        case 0xF:
            if (!ExecuteMisc(x, nn, word))
                return;
            break;
        }
        // clang-format on

        StepTimers();
    }
}
