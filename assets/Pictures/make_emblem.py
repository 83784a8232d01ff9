#!/usr/bin/env python3
"""Makes the loading emblem, a saffron plate on a deep green rim with a white ring between.

    python3 assets/Pictures/make_emblem.py     # writes Emblem.png next to this script

Standard library only. 512 pixels across, so the emblem stays sharp at its largest, 450 design
pixels on the loading screen; every edge is antialiased over one pixel. The output is the same
on every run.
"""

import math
import os
import struct
import zlib

SIZE = 512
HERE = os.path.dirname(os.path.abspath(__file__))

PRIMARY = (0x2F, 0x6F, 0x5E)  # deep green
ACCENT = (0xE8, 0xA3, 0x3D)   # saffron
WHITE = (0xFF, 0xFF, 0xFF)


def band(d, inner, outer):
    """Coverage of the ring between two radii at distance d, soft over one pixel."""
    return min(max(d - inner + 0.5, 0.0), 1.0) * min(max(outer - d + 0.5, 0.0), 1.0)


def pixel(x, y):
    centre = SIZE / 2.0
    r = centre - 4.0
    d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
    parts = ((band(d, r * 0.82, r), PRIMARY), (band(d, r * 0.70, r * 0.82), WHITE),
             (band(d, -1.0, r * 0.70), ACCENT))
    alpha = min(1.0, sum(c for c, _ in parts))
    if alpha <= 0.0:
        # Clear in the rim's colour: filtering across the edge then blends the rim with nothing,
        # with no light or dark halo whatever lies below.
        return PRIMARY + (0,)
    rgb = [sum(c * colour[i] for c, colour in parts) / alpha for i in range(3)]
    return tuple(int(round(min(v, 255.0))) for v in rgb) + (int(round(alpha * 255.0)),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend(pixel(x, y))
        rows.append(row)
    with open(os.path.join(HERE, "Emblem.png"), "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
