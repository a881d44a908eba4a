#!/usr/bin/env python3
"""Draws the page's app icons with the UI pictures' shape code (tools/ui/icons.py): two crossed
lances behind a round shield with a star on the loading cover's colour.

- icon-192.png, icon-512.png: a rounded square (launchers show them as they are);
- icon-maskable-512.png: full bleed, the picture inside the middle 80% circle that every launcher
  mask keeps.

Only icons whose bytes would change are written.

    make_page_icons.py OUT_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from ui import icons  # noqa: E402

COVER = (0x10 / 255, 0x14 / 255, 0x1c / 255, 1)  # page.css's background
GOLD = icons.GOLD
GOLD_DARK = icons.GOLD_DARK
RED = (0.82, 0.22, 0.18, 1)
WOOD = (0.55, 0.36, 0.2, 1)
STEEL = (0.86, 0.88, 0.92, 1)


def lance(ax, ay, bx, by, base):
    """A lance from its grip (a, `base` wide) to its point (b)."""
    dx, dy = bx - ax, by - ay
    n = (dx * dx + dy * dy) ** 0.5
    px, py = -dy / n * base, dx / n * base
    return icons.polygon([(ax + px, ay + py), (bx, by), (ax - px, ay - py)], 0.6)


def star(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def layers(scale, cx, cy):
    """The picture drawn on a 96-unit square scaled by `scale`, centred on (cx, cy)."""
    def at(f):
        return lambda x, y: f((x - cx) / scale + 48, (y - cy) / scale + 48) * scale

    left = lance(22, 80, 84, 12, 5)
    right = lance(74, 80, 12, 12, 5)
    return [
        (WOOD, at(left)),
        (STEEL, at(icons.circle(28, 74, 5))),
        (WOOD, at(right)),
        (STEEL, at(icons.circle(68, 74, 5))),
        (GOLD_DARK, at(icons.circle(48, 52, 25))),
        (GOLD, at(icons.circle(48, 51, 23))),
        (RED, at(icons.circle(48, 51, 18))),
        (GOLD, at(icons.polygon(star(48, 52, 13, 5.5), 0.8))),
    ]


def app_icon(size):
    half = size / 2
    square = icons.rbox(half, half, half - 0.5, half - 0.5, size * 0.2)
    return icons.render((size, size), [(COVER, square)] + layers(size / 96 * 0.92, half, half))


def maskable_icon(size):
    half = size / 2
    full = icons.rbox(half, half, half + 1, half + 1)
    # The 96-unit picture reaches about 40 units out from its centre: 0.8 of the half size.
    return icons.render((size, size), [(COVER, full)] + layers(size * 0.8 / 96, half, half))


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("make_page_icons: usage: make_page_icons.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_if_changed(os.path.join(out, "icon-192.png"), app_icon(192))
    write_if_changed(os.path.join(out, "icon-512.png"), app_icon(512))
    write_if_changed(os.path.join(out, "icon-maskable-512.png"), maskable_icon(512))


if __name__ == "__main__":
    main()
