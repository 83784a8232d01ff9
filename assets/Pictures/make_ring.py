#!/usr/bin/env python3
"""Makes the countdown ring: a white ring on transparency that gauges tint and fill radially.

    python3 assets/Pictures/make_ring.py     # writes Ring.png next to this script

Standard library only; the ring's edges are antialiased over one pixel and the output is the
same on every run.
"""

import math
import os

from make_emblem import png

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 128
OUTER = 62.0
INNER = 42.0


def alpha(x, y):
    centre = SIZE / 2.0
    distance = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
    outside = distance - OUTER
    inside = INNER - distance
    edge = max(outside, inside)  # signed distance to the ring, negative within it
    return max(0.0, min(1.0, 0.5 - edge))


def main():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend((255, 255, 255, round(255 * alpha(x, y))))
        rows.append(row)
    with open(os.path.join(HERE, "Ring.png"), "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
