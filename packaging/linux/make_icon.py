#!/usr/bin/env python3
"""Makes the desktop icon: the screens' cloche, in paper and saffron on a deep green rounded
tile, so it reads on light and dark desktops alike.

    python3 packaging/linux/make_icon.py     # writes menu-trainer.png next to this script

Standard library only; draws with assets/Pictures/make_cloche.py, so the icon and the screens'
illustration stay one drawing. 256 pixels across; the output is the same on every run.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "assets", "Pictures"))

import make_cloche as cloche  # noqa: E402
from make_emblem import png  # noqa: E402

SIZE = 256


def icon_layers():
    centre = SIZE / 2.0
    colours = {"shadow": cloche.hex_colour("#23221F", 0.30), "foot": cloche.FLOOR,
               "plate": cloche.WHITE, "dome": cloche.hex_colour("#F6F1E9"),
               "rim": cloche.FLOOR, "gleam": cloche.hex_colour("#FFFFFF", 0.85),
               "knob": cloche.ACCENT}
    return cloche.cloche_layers(centre, 182.0, 70.0, colours) + [
        cloche.twinkle(centre + 72, 80, 16, cloche.ACCENT)]


def main():
    tile = (cloche.box(SIZE / 2.0, SIZE / 2.0, 120, 120, 48), cloche.PRIMARY)
    with open(os.path.join(HERE, "menu-trainer.png"), "wb") as out:
        out.write(png(SIZE, SIZE, cloche.draw(SIZE, SIZE, icon_layers(), tile)))


if __name__ == "__main__":
    main()
