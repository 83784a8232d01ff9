#!/usr/bin/env python3
"""Makes the mute button's two pictures: a white speaker with sound waves, and the same speaker
with a cross where the waves were.

    python3 assets/Pictures/make_sound_icons.py     # writes SoundOn.png and SoundOff.png here

Standard library only. 192 pixels across, for the 96 design pixels the HUD shows them at, with
every edge antialiased by 4x4 supersampling. The output is the same on every run.
"""

import math
import os

from make_emblem import png

SIZE = 192
SAMPLES = 4
HERE = os.path.dirname(os.path.abspath(__file__))
WHITE = (0xFF, 0xFF, 0xFF)


def speaker(x, y):
    """The box and the cone of the speaker, on the left half."""
    box = 0.16 <= x <= 0.32 and 0.38 <= y <= 0.62
    cone = 0.30 <= x <= 0.52 and abs(y - 0.5) <= 0.12 + (x - 0.30) * (0.26 / 0.22)
    return box or cone


def waves(x, y):
    d = math.hypot(x - 0.50, y - 0.5)
    facing = x > 0.56 and abs(math.atan2(y - 0.5, x - 0.50)) < math.radians(48)
    return facing and any(abs(d - r) <= 0.035 for r in (0.17, 0.29))


def cross(x, y):
    near = abs(x - 0.71) <= 0.14 and abs(y - 0.5) <= 0.14
    return near and min(abs((x - 0.71) - (y - 0.5)), abs((x - 0.71) + (y - 0.5))) <= 0.045


def write(name, inside):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = sum(inside((px + (i + 0.5) / SAMPLES) / SIZE, (py + (j + 0.5) / SAMPLES) / SIZE)
                       for i in range(SAMPLES) for j in range(SAMPLES))
            row.extend(WHITE + (round(255 * hits / SAMPLES ** 2),))
        rows.append(row)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png(SIZE, SIZE, rows))


def main():
    write("SoundOn.png", lambda x, y: speaker(x, y) or waves(x, y))
    write("SoundOff.png", lambda x, y: speaker(x, y) or cross(x, y))


if __name__ == "__main__":
    main()
