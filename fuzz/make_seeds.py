#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

"""Writes the committed seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Run it again after changing an input layout; the files are committed, not generated at build time.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(bytes(data))


def words(*ws):
    return b"".join(struct.pack(">H", w) for w in ws)


def machine(v=(), i=0, pc=0x200, sp=0, stack=(), dt=0, st=0, keys=(), seed=1, program=b""):
    """A cycle-target input: registers, stack, timers, keypad, seed, memory from 0x200."""
    regs = bytes(v) + bytes(16 - len(v))
    stack = list(stack) + [0] * (16 - len(stack))
    keypad = bytes(keys) + bytes(16 - len(keys))
    return (regs + struct.pack("<HHH", i, pc, sp) + struct.pack("<16H", *stack)
            + bytes([dt, st]) + keypad + struct.pack("<I", seed) + program)


# The interpreter: a walk over zero words, every instruction group, and the edges.
write("chip8_fuzz_cycles", "zero-walk", machine())
write("chip8_fuzz_cycles", "every-group", machine(program=words(
    0x00E0, 0x6A05, 0x7AFF, 0x6B03, 0x8AB0, 0x8AB1, 0x8AB2, 0x8AB3, 0x8AB4, 0x8AB5,
    0x8AB6, 0x8AB7, 0x8ABE, 0x8FA5, 0x8AF7, 0x3A05, 0x4A05, 0x5AB0, 0x9AB0, 0xA300,
    0xFA1E, 0xFA29, 0xFA33, 0xF355, 0xF365, 0xC0FF, 0xD015, 0xE09E, 0xE0A1, 0xF007,
    0xF015, 0xF018, 0x2280, 0x1200) + bytes(0x280 - 0x200 - 68) + words(0xD01F, 0x00EE)))
write("chip8_fuzz_cycles", "key-wait", machine(keys=[0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1],
                                               program=words(0xF50A, 0xE59E, 0x1200, 0xF60A)))
write("chip8_fuzz_cycles", "full-stack-call", machine(sp=16, stack=range(0x200, 0x220, 2),
                                                      program=words(0x2200, 0x00EE)))
write("chip8_fuzz_cycles", "wild-stack-pointer", machine(sp=0xFFFF, program=words(0x00EE, 0x2202, 0x2202)))
write("chip8_fuzz_cycles", "edge-of-memory", machine(
    v=[0xFF] * 16, i=0xFFFF, pc=0xFFE, program=words(0xFF55, 0xFF65, 0xFF33, 0xDFFF, 0xBFFF)))
write("chip8_fuzz_cycles", "draw-at-edges", machine(
    v=[62, 30, 0xFF, 0x80], i=0x300, dt=9, st=2,
    program=words(0xD01F, 0xD23F, 0x7002, 0x7101, 0x1200) + bytes(0x100 - 10) + b"\xff" * 15))

# The loader: sizes either side of the largest accepted image, empty and huge sparse files.
write("chip8_fuzz_loadrom", "small-image", bytes([0]) + words(0x00E0, 0x1200))
write("chip8_fuzz_loadrom", "empty-file", bytes([0]))
write("chip8_fuzz_loadrom", "largest-image", bytes([1, 7]) + b"\x12\x34" * 8)
write("chip8_fuzz_loadrom", "one-too-large", bytes([1, 8]) + b"\xab" * 4)
write("chip8_fuzz_loadrom", "sixteen-bit-size", bytes([2]) + struct.pack("<H", 0x0E00) + b"\x01\x02")
write("chip8_fuzz_loadrom", "sparse-8-gib", bytes([3, 0, 0, 0, 0, 2]) + b"\x00\xe0")


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, color_type, bit_depth, rows=None, interlace=0, palette=None, transparency=None,
        idat_parts=1, raw=None):
    """A PNG file; `rows` are lists of (filter, bytes) already packed at the bit depth, or `raw` the
    whole filtered stream (used for the interlaced passes)."""
    header = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace)
    if raw is None:
        raw = b"".join(bytes([f]) + bytes(r) for f, r in rows)
    data = zlib.compress(raw, 9)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    if palette is not None:
        out += chunk(b"PLTE", bytes(palette))
    if transparency is not None:
        out += chunk(b"tRNS", bytes(transparency))
    step = max(1, -(-len(data) // idat_parts))
    for start in range(0, len(data), step):
        out += chunk(b"IDAT", data[start:start + step])
    return out + chunk(b"IEND", b"")


def adam7(width, height, bytes_per_pixel, pixel):
    """The filtered stream of an interlaced image of whole-byte pixels, pixel(x, y) -> bytes."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            row = b"".join(pixel(x, y) for x in range(x0, width, dx))
            if row:
                raw += b"\x00" + row
    return raw


# Images: every colour type and bit depth the decoder takes, each filter, interlacing, a
# palette with transparency, split data, and headers either side of the size limits. Byte 0
# of each input is the flip flag.
def image(name, data, flip=1):
    write("jx_fuzz_image", name, bytes([flip]) + data)


image("grey-1x1", png(1, 1, 0, 8, [(0, [0x80])]), flip=0)
image("grey-1bit", png(9, 3, 0, 1, [(0, [0xAA, 0x80]), (2, [0xFF, 0x00]), (1, [0x0F, 0x80])]))
image("grey-alpha-16bit", png(2, 2, 4, 16, [(0, [1, 2, 3, 4, 5, 6, 7, 8]), (3, [9, 8, 7, 6, 5, 4, 3, 2])]))
image("rgb-every-filter", png(3, 5, 2, 8, [(f, [(f * 40 + i * 17) % 256 for i in range(9)]) for f in range(5)]))
image("rgba-split-data", png(4, 4, 6, 8, [(4, range(16 * r, 16 * r + 16)) for r in range(4)], idat_parts=3))
image("palette-transparent", png(5, 2, 3, 4, [(0, [0x01, 0x23, 0x40]), (1, [0x32, 0x10, 0x00])],
                                 palette=range(3 * 5), transparency=[0, 128, 255]))
image("rgb-interlaced", png(9, 9, 2, 8, interlace=1,
                            raw=adam7(9, 9, 3, lambda x, y: bytes([x * 28, y * 28, (x ^ y) * 16]))))
image("side-at-limit", png(16384, 1, 0, 1, [(0, [0x55] * 2048)]))
image("side-over-limit", png(16385, 1, 0, 1, [(0, [0x55] * 2049)]))
image("pixels-over-limit", png(8192, 8193, 0, 1, [(0, [0] * 1024)]))
image("not-an-image", b"this is not a picture")


# One input per way a broken check of the chunk walk would end the process instead of refusing
# the file, or accept what the decoder must refuse. An RGB picture's palette is read only when
# the picture is decoded, past the header check.
def image_regression(name, data, flip=1):
    directory = os.path.join(HERE, "regressions", "jx_fuzz_image")
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(bytes([flip]) + data)


rgb_pixel = png(1, 1, 2, 8, [(0, [0x10, 0x20, 0x30])])
idat_checksum = rgb_pixel.index(b"IEND") - 8
image_regression("cut-with-three-checksum-bytes-left", rgb_pixel[:idat_checksum + 3])
image_regression("rgb-ending-in-a-palette-with-a-cut-checksum",
                 rgb_pixel[:idat_checksum + 4] + chunk(b"PLTE", bytes([0x7F] * 6))[:-2])
image_regression("rgb-with-a-palette-of-771-bytes", png(1, 1, 2, 8, [(0, [0x10, 0x20, 0x30])], palette=[0x7F] * 771))
image_regression("rgb-with-a-palette-of-4-bytes", png(1, 1, 2, 8, [(0, [0x10, 0x20, 0x30])], palette=[0x7F] * 4))


# The object model: operation sequences (see jx_fuzz_lifetimes.cpp for the opcodes).
WINDOW, CLOSE, NEW, FACTORY, DELETE, DELETE_OBJECT, UNLINK, LINK, DESTROY, UPLOAD = range(10)
SCREEN_SHADER, DEFAULT_SCREEN, FRAME, CLEAR, DELETE_DEFAULT, UNLINK_DEFAULT, TEARDOWN, INITIALIZE = range(10, 18)
OWNING_POLYGON, SLOT_COPY = 18, 19
SHADER, TEXTURE, VERTEX_ARRAY, RENDER_TEXTURE, CANVAS = range(5)
A, B, DEFAULT_VA, DEFAULT_TEXTURED, DEFAULT_COLORED = range(5)


def calls(*steps):
    return [byte for step in steps for byte in step]


def lifetimes(directory, name, *steps):
    target = "jx_fuzz_lifetimes"
    path = os.path.join(HERE, directory, target)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(bytes(calls(*steps)))


# Seeds: every call at least once, on every kind.
lifetimes("corpus", "every-kind-new-and-deleted",
          (WINDOW, 0), (NEW, 0, SHADER, 1), (NEW, 1, TEXTURE, 9), (NEW, 2, VERTEX_ARRAY, 0),
          (NEW, 3, RENDER_TEXTURE, 10), (NEW, 4, CANVAS, 3), (NEW, 5, SHADER, 0), (NEW, 5, TEXTURE, 0),
          (UPLOAD, 2, 3), (FRAME, 0, 4, 2), (CLEAR, 3, 10, 200), (CLEAR, 4, 1, 2),
          (DELETE, 0), (DELETE, 3), (DELETE, 4), (FRAME, 0, 1, 2), (CLOSE, 0))
lifetimes("corpus", "factories-compete-for-names",
          (WINDOW, 0), (FACTORY, 0, TEXTURE, A, 1), (FACTORY, 1, SHADER, A, 1), (FACTORY, 2, SHADER, A, 0),
          (FACTORY, 3, RENDER_TEXTURE, B, 2), (FACTORY, 4, VERTEX_ARRAY, DEFAULT_VA, 0),
          (FACTORY, 5, TEXTURE, DEFAULT_TEXTURED, 0), (FRAME, 0, 3, 0), (DELETE_OBJECT, 0, A),
          (DELETE_OBJECT, 0, DEFAULT_VA), (DELETE_OBJECT, 0, B), (CLOSE, 0), (WINDOW, 0), (FRAME, 0, 1, 1))
lifetimes("corpus", "links-and-walks",
          (WINDOW, 0), (NEW, 0, VERTEX_ARRAY, 0), (NEW, 1, RENDER_TEXTURE, 3), (NEW, 2, TEXTURE, 4),
          (UNLINK, 1), (LINK, 1), (CLEAR, 1, 5, 6), (DESTROY, 0), (LINK, 2), (UPLOAD, 0, 7),
          (SLOT_COPY, 2, 4), (DELETE, 4), (LINK, 0), (OWNING_POLYGON, 0), (TEARDOWN, 0), (INITIALIZE, 0),
          (NEW, 3, CANVAS, 2), (FRAME, 0, 3, 3), (CLOSE, 0))
lifetimes("corpus", "screen-shaders-and-defaults",
          (WINDOW, 0), (FACTORY, 0, SHADER, A, 1), (SCREEN_SHADER, 0), (FRAME, 0, 0, 0), (NEW, 1, SHADER, 1),
          (SCREEN_SHADER, 1), (DEFAULT_SCREEN, 0), (NEW, 2, CANVAS, 1), (UNLINK_DEFAULT, 1), (FRAME, 0, 2, 2),
          (FACTORY, 3, SHADER, DEFAULT_TEXTURED, 1), (DELETE_DEFAULT, 2), (FRAME, 0, 2, 3), (CLOSE, 0),
          (WINDOW, 0), (FRAME, 0, 2, 2))

# One input per fault the object model once had; each also runs to the end of its own process.
lifetimes("regressions", "destroy-after-unlink-and-delete",
          (WINDOW, 0), (NEW, 0, VERTEX_ARRAY, 0), (NEW, 1, VERTEX_ARRAY, 0), (UNLINK, 0), (DELETE, 1), (DESTROY, 0))
lifetimes("regressions", "destroy-after-teardown-and-delete",
          (WINDOW, 0), (NEW, 0, VERTEX_ARRAY, 0), (NEW, 1, VERTEX_ARRAY, 0), (CLOSE, 0), (DELETE, 1), (WINDOW, 0),
          (DESTROY, 0))
lifetimes("regressions", "default-name-taken-then-new-engine",
          (WINDOW, 0), (FACTORY, 0, TEXTURE, DEFAULT_TEXTURED, 1), (CLOSE, 0), (WINDOW, 0))
lifetimes("regressions", "unlinked-default-replaced-by-name",
          (WINDOW, 0), (UNLINK_DEFAULT, 1), (FACTORY, 0, SHADER, DEFAULT_TEXTURED, 1), (CLOSE, 0), (WINDOW, 0))
lifetimes("regressions", "default-name-taken-then-chain-restarted",
          (WINDOW, 0), (FACTORY, 0, RENDER_TEXTURE, DEFAULT_COLORED, 1), (TEARDOWN, 0), (INITIALIZE, 0))
lifetimes("regressions", "canvas-shader-deleted-by-name",
          (WINDOW, 0), (DELETE_DEFAULT, 1), (FACTORY, 0, SHADER, DEFAULT_TEXTURED, 1), (NEW, 1, CANVAS, 0),
          (DELETE_OBJECT, 0, DEFAULT_TEXTURED), (DELETE, 0), (FRAME, 0, 1, 1))
lifetimes("regressions", "canvas-shader-replaced-by-chain-restart",
          (WINDOW, 0), (NEW, 1, CANVAS, 0), (TEARDOWN, 0), (INITIALIZE, 0), (FACTORY, 2, SHADER, A, 1),
          (SCREEN_SHADER, 2), (FRAME, 0, 1, 1), (CLOSE, 0))
lifetimes("regressions", "default-textured-shader-deleted-by-hand",
          (WINDOW, 0), (NEW, 1, CANVAS, 0), (DELETE_DEFAULT, 1), (FRAME, 0, 1, 1), (CLOSE, 0))
lifetimes("regressions", "released-vertex-array-uploaded-without-engine",
          (WINDOW, 0), (NEW, 0, VERTEX_ARRAY, 0), (UPLOAD, 0, 3), (CLOSE, 0), (UPLOAD, 0, 1))
