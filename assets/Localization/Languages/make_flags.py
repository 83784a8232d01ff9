#!/usr/bin/env python3
"""Writes the flag pictures of the shipped languages (flag-<Language>.png) beside this script.

Standard library only, so anyone can regenerate them; the output is byte-for-byte repeatable.
"""

import pathlib
import struct
import zlib

WIDTH, HEIGHT = 300, 200  # 3:2

WHITE = (0xFF, 0xFF, 0xFF)
ST_GEORGE_RED = (0xCE, 0x11, 0x24)
UKRAINE_BLUE = (0x00, 0x57, 0xB7)
UKRAINE_YELLOW = (0xFF, 0xD7, 0x00)


def st_george_cross(x, y):
    # The arms are a fifth of the flag's height wide, centred.
    arm = HEIGHT // 5
    on_cross = abs(2 * x + 1 - WIDTH) < arm or abs(2 * y + 1 - HEIGHT) < arm
    return ST_GEORGE_RED if on_cross else WHITE


def ukraine(_x, y):
    return UKRAINE_BLUE if y < HEIGHT // 2 else UKRAINE_YELLOW


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(colour_at):
    rows = b"".join(
        b"\x00" + bytes(c for x in range(WIDTH) for c in colour_at(x, y)) for y in range(HEIGHT)
    )
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(rows, 9))
        + chunk(b"IEND", b"")
    )


FLAGS = {"English": st_george_cross, "Ukrainian": ukraine}


def main():
    folder = pathlib.Path(__file__).resolve().parent
    for language, colour_at in FLAGS.items():
        (folder / f"flag-{language}.png").write_bytes(png(colour_at))


if __name__ == "__main__":
    main()
