#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

"""Writes the showcase's sprite, a 16 x 16 RGBA PNG, to the path given as the only argument.

The picture is drawn below as text, one character per pixel, so it can be changed without an
image editor. Only the standard library is used: a PNG is a signature and three chunks, and the
pixel rows are zlib-compressed with a leading filter byte of 0 each.
"""
import struct
import sys
import zlib

PALETTE = {
    ".": (0, 0, 0, 0),  # transparent
    "k": (40, 24, 16, 255),  # outline
    "y": (255, 204, 32, 255),  # face
    "o": (230, 150, 20, 255),  # shade
    "w": (255, 255, 255, 255),  # eye highlight
    "p": (255, 110, 140, 255),  # cheeks
    "r": (170, 30, 50, 255),  # mouth
}

PICTURE = [
    ".....kkkkkk.....",
    "...kkyyyyyykk...",
    "..kyyyyyyyyyyk..",
    ".kyyyyyyyyyyyyk.",
    ".kyyykkyykkyyyk.",
    "kyyyykwyykwyyyyk",
    "kyyyykkyykkyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyppyyyyyyyyppyk",
    "kyyykyyyyyykyyok",
    "kyyyykrrrrkyyyok",
    ".kyyyykkkkyyyok.",
    ".kyyyyyyyyyyook.",
    "..kyyyyyyyyook..",
    "...kkoooooookk..",
    ".....kkkkkk.....",
]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(picture):
    height = len(picture)
    width = len(picture[0])
    rows = b"".join(b"\x00" + bytes(v for ch in row for v in PALETTE[ch]) for row in picture)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_sprite.py OUTPUT.png")
    assert all(len(row) == len(PICTURE[0]) for row in PICTURE)
    with open(sys.argv[1], "wb") as out:
        out.write(png(PICTURE))
