#!/usr/bin/env python3
"""Writes the flag pictures of the shipped languages (flag-<Language>.png) beside this script.

Standard library only, so anyone can regenerate them; the output is byte-for-byte repeatable.
"""

import math
import pathlib
import struct
import zlib

WIDTH, HEIGHT = 300, 200  # 3:2

WHITE = (0xFF, 0xFF, 0xFF)
UNION_BLUE = (0x01, 0x21, 0x69)
UNION_RED = (0xC8, 0x10, 0x2E)
UKRAINE_BLUE = (0x00, 0x57, 0xB7)
UKRAINE_YELLOW = (0xFF, 0xD7, 0x00)

# Samples per pixel along each axis: the Union flag's diagonals are smoothed by averaging them.
SUPERSAMPLE = 4


def union_flag_at(x, y):
    """The Union flag's colour at (x, y), in units where the flag is 30 high, from its centre
    with y up. Its parts keep their official widths; at 3:2 the flag is a little shorter than
    its usual 1:2, as many language pickers show it."""
    width = 30 * WIDTH / HEIGHT
    length = math.hypot(width, 30)
    # Signed distances from the two diagonals: top left to bottom right, bottom left to top right.
    from_falling = (30 * x + width * y) / length
    from_rising = (-30 * x + width * y) / length
    colour = UNION_BLUE
    if abs(from_falling) < 3 or abs(from_rising) < 3:
        colour = WHITE  # St Andrew
    # St Patrick: the thin red saltire lies beside the centre line, turned about the centre,
    # so the broad white is above it next to the hoist's top corner.
    side = 1 if x > 0 else -1
    if 0 < side * from_falling < 2 or 0 < side * from_rising < 2:
        colour = UNION_RED
    if abs(x) < 5 or abs(y) < 5:
        colour = WHITE  # St George's white border
    if abs(x) < 3 or abs(y) < 3:
        colour = UNION_RED  # St George
    return colour


def union_flag(px, py):
    scale = 30 / HEIGHT
    total = [0, 0, 0]
    for sy in range(SUPERSAMPLE):
        for sx in range(SUPERSAMPLE):
            x = (px + (sx + 0.5) / SUPERSAMPLE - WIDTH / 2) * scale
            y = (HEIGHT / 2 - (py + (sy + 0.5) / SUPERSAMPLE)) * scale
            for channel, value in enumerate(union_flag_at(x, y)):
                total[channel] += value
    samples = SUPERSAMPLE * SUPERSAMPLE
    return tuple((value + samples // 2) // samples for value in total)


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


FLAGS = {"English": union_flag, "Ukrainian": ukraine}


def main():
    folder = pathlib.Path(__file__).resolve().parent
    for language, colour_at in FLAGS.items():
        (folder / f"flag-{language}.png").write_bytes(png(colour_at))


if __name__ == "__main__":
    main()
