#!/usr/bin/env python3
"""Makes the screens' header illustration: a deep green cloche on a white plate, with a fork and
a knife standing either side and a saffron twinkle, in the palette of LOOK.md.

    python3 assets/Pictures/make_cloche.py     # writes Cloche.png next to this script

Standard library only. Every shape is a signed distance, so each edge is antialiased over one
pixel at any size; the output is the same on every run. draw() is shared with the desktop icon
(packaging/linux/make_icon.py).
"""

import math
import os

from make_emblem import png

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH = 760
HEIGHT = 344


def hex_colour(text, alpha=1.0):
    value = int(text.lstrip("#"), 16)
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, alpha)


PRIMARY = hex_colour("#2F6F5E")
PRIMARY_DARK = hex_colour("#25594B")
ACCENT = hex_colour("#E8A33D")
WHITE = hex_colour("#FFFFFF")
FLOOR = hex_colour("#D9CBB5")
STEEL = hex_colour("#6B675F")
SHADOW = hex_colour("#23221F", 0.18)
GLEAM = hex_colour("#FFFFFF", 0.30)


# Signed distances: negative inside, in pixels.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d


def ellipse(cx, cy, rx, ry):
    # A close bound of the distance, exact enough for a one-pixel edge.
    def d(x, y):
        px, py = (x - cx) / rx, (y - cy) / ry
        k0 = math.hypot(px, py)
        k1 = math.hypot(px / rx, py / ry)
        return k0 * (k0 - 1.0) / k1 if k1 > 0 else -min(rx, ry)
    return d


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def capsule(ax, ay, bx, by, r):
    return lambda x, y: segment_distance(x, y, ax, ay, bx, by) - r


def stroke(points, r):
    pairs = list(zip(points, points[1:]))
    return lambda x, y: min(segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in pairs) - r


def above(y0):
    return lambda x, y: y - y0


def right_of(x0):
    return lambda x, y: x0 - x


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersection(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def cloche_layers(cx, base, size, colours):
    """The cloche on its plate, centred on x = cx with the plate's bottom near y = base; `size`
    is the dome's radius. Returns (shape, colour, softness) from the back to the front."""
    s = size / 195.0
    dome_top = base - 40 * s - 195 * s
    arc = [(cx + 150 * s * math.cos(math.radians(t)), base - 40 * s - 140 * s *
            math.sin(math.radians(t))) for t in range(118, 163, 3)]
    return [
        (ellipse(cx, base + 6 * s, 270 * s, 16 * s), colours["shadow"], 10 * s),
        (box(cx, base - 12 * s, 205 * s, 10 * s, 10 * s), colours["foot"], 0),
        (box(cx, base - 28 * s, 253 * s, 17 * s, 17 * s), colours["foot"], 0),
        (box(cx, base - 28 * s, 250 * s, 14 * s, 14 * s), colours["plate"], 0),
        (intersection(ellipse(cx, base - 40 * s, 205 * s, 195 * s), above(base - 40 * s)),
         colours["dome"], 0),
        (box(cx, base - 44 * s, 214 * s, 10 * s, 10 * s), colours["rim"], 0),
        (stroke(arc, 9 * s), colours["gleam"], 0),
        (box(cx, dome_top + 2 * s, 10 * s, 12 * s, 4 * s), colours["rim"], 0),
        (circle(cx, dome_top - 14 * s, 22 * s), colours["knob"], 0),
    ]


def twinkle(cx, cy, arm, colour):
    """A four-pointed sparkle: two crossed slender ellipses that taper to their points."""
    return (union(ellipse(cx, cy, arm, arm * 0.24), ellipse(cx, cy, arm * 0.24, arm)), colour, 0)


def cutlery_layers(cx, base, s, colour):
    fork_x = cx - 310 * s
    knife_x = cx + 310 * s
    tines = [capsule(fork_x + dx * s, base - 225 * s, fork_x + dx * s, base - 140 * s, 6 * s)
             for dx in (-18, 0, 18)]
    fork = union(capsule(fork_x, base - 20 * s, fork_x, base - 125 * s, 11 * s),
                 box(fork_x, base - 138 * s, 26 * s, 16 * s, 16 * s), *tines)
    # A straight back on the left, the edge curving up to the point.
    blade = intersection(ellipse(knife_x - 13 * s, base - 118 * s, 30 * s, 120 * s),
                         right_of(knife_x - 13 * s), above(base - 118 * s))
    knife = union(capsule(knife_x, base - 20 * s, knife_x, base - 108 * s, 12 * s), blade,
                  box(knife_x + 2 * s, base - 116 * s, 16 * s, 7 * s, 3 * s))
    return [(fork, colour, 0), (knife, colour, 0)]


def header_layers():
    cx, base, s = WIDTH / 2.0, 305.0, 1.0
    colours = {"shadow": SHADOW, "foot": FLOOR, "plate": WHITE, "dome": PRIMARY,
               "rim": PRIMARY_DARK, "gleam": GLEAM, "knob": ACCENT}
    return (cutlery_layers(cx, base, s, STEEL) + cloche_layers(cx, base, 195.0, colours) +
            [twinkle(cx + 222, 48, 30, ACCENT), twinkle(cx + 268, 100, 16, ACCENT)])


def coverage(d, softness):
    if softness > 0:
        return min(max((softness - d) / (2.0 * softness), 0.0), 1.0)
    return min(max(0.5 - d, 0.0), 1.0)


def draw(width, height, layers, background=None):
    """RGBA rows of the layers painted over `background` (transparent when None). Clear pixels
    take the colour of the nearest layer drawn, so filtering across an edge makes no halo."""
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            x, y = i + 0.5, j + 0.5
            r, g, b, a = (0.0, 0.0, 0.0, 0.0)
            if background is not None:
                d = background[0](x, y)
                c = coverage(d, 0) * background[1][3]
                r, g, b, a = (background[1][0] * c, background[1][1] * c, background[1][2] * c, c)
            for shape, colour, softness in layers:
                c = coverage(shape(x, y), softness) * colour[3]
                if c <= 0.0:
                    continue
                r = colour[0] * c + r * (1.0 - c)
                g = colour[1] * c + g * (1.0 - c)
                b = colour[2] * c + b * (1.0 - c)
                a = c + a * (1.0 - c)
            if a <= 0.0:
                row.extend((PRIMARY[0], PRIMARY[1], PRIMARY[2], 0))
                continue
            row.extend((int(round(min(r / a, 255.0))), int(round(min(g / a, 255.0))),
                        int(round(min(b / a, 255.0))), int(round(a * 255.0))))
        rows.append(row)
    return rows


def main():
    with open(os.path.join(HERE, "Cloche.png"), "wb") as out:
        out.write(png(WIDTH, HEIGHT, draw(WIDTH, HEIGHT, header_layers())))


if __name__ == "__main__":
    main()
