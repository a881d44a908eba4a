"""The UI pictures drawn in code: icons, the rounded nine-slice button and panel, a disc.

Shapes are signed distance functions in pixels (negative inside); a pixel's coverage is
clamp(0.5 - d, 0, 1), which gives one pixel of anti-aliasing at any size. Pictures are white
where the game tints them (Image.color), coloured where the icon has its own colours.
"""
import math
import struct
import zlib


def png(w, h, px):
    """px: rows top first, each a list of (r, g, b, a) floats in 0..1."""
    raw = b"".join(b"\x00" + bytes(int(round(max(0.0, min(1.0, c)) * 255)) for p in row for c in p)
                   for row in px)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(
            ">I", zlib.crc32(tag + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Signed distances; p = (x, y) in pixels, y down.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rbox(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def polygon(pts, round_=0.0):
    n = len(pts)

    def d(x, y):
        best = float("inf")
        sign = 1.0
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(wx - vx * t, wy - vy * t))
            c1, c2, c3 = y >= ay, y < by, vx * wy > vy * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
        return sign * best - round_
    return d


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def cut(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def clip(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def half(axis, value, keep_greater):
    """The half plane x (axis 0) or y (axis 1) > value (or <)."""
    if keep_greater:
        return lambda x, y: value - (x, y)[axis]
    return lambda x, y: (x, y)[axis] - value


def render(size, layers):
    """layers: (rgba, sdf) painted in order (alpha 'over')."""
    w, h = size
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            x, y = i + 0.5, j + 0.5
            r = g = b = a = 0.0
            for (cr, cg, cb, ca), f in layers:
                cover = max(0.0, min(1.0, 0.5 - f(x, y))) * ca
                if cover <= 0:
                    continue
                na = cover + a * (1 - cover)
                r = (cr * cover + r * a * (1 - cover)) / na
                g = (cg * cover + g * a * (1 - cover)) / na
                b = (cb * cover + b * a * (1 - cover)) / na
                a = na
            row.append((r, g, b, a))
        rows.append(row)
    return png(w, h, rows)


WHITE = (1, 1, 1, 1)
GOLD = (1.0, 0.78, 0.16, 1)
GOLD_DARK = (0.86, 0.52, 0.05, 1)
GOLD_LIGHT = (1.0, 0.9, 0.45, 1)
S = 96  # icon size in pixels


def coin():
    c = S / 2
    return render((S, S), [
        (GOLD_DARK, circle(c, c, 44)),
        (GOLD, circle(c, c - 2, 40)),
        (GOLD_DARK, ring(c, c - 2, 28, 4)),
        (GOLD_DARK, rbox(c, c - 2, 6, 16, 3)),
        (GOLD_LIGHT, rbox(c - 2, c - 4, 2, 12, 2)),
    ])


def key():
    body = union(ring(28, 48, 16, 11), segment(42, 48, 86, 48, 5.5),
                 rbox(70, 60, 4.5, 9, 2), rbox(81, 58, 4.5, 7, 2))
    return render((S, S), [
        (GOLD_DARK, lambda x, y: body(x, y - 2.5)),
        (GOLD, body),
    ])


def heart():
    shape = union(circle(33, 37, 21), circle(63, 37, 21),
                  polygon([(14.5, 44), (81.5, 44), (48, 84)], 2))
    return render((S, S), [(WHITE, shape)])


def gear():
    teeth = []
    for k in range(8):
        a = k * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for (u, v) in ((26, -7), (42, -6), (42, 6), (26, 7)):
            pts.append((48 + u * ca - v * sa, 48 + u * sa + v * ca))
        teeth.append(polygon(pts, 1.5))
    shape = cut(union(circle(48, 48, 31), *teeth), circle(48, 48, 12))
    return render((S, S), [(WHITE, shape)])


def sound():
    body = polygon([(16, 38), (30, 38), (50, 20), (50, 76), (30, 58), (16, 58)], 2)
    waves = clip(union(ring(50, 48, 16, 6), ring(50, 48, 30, 6)), half(0, 58, True))
    return render((S, S), [(WHITE, union(body, waves))])


def music():
    shape = union(
        circle(30, 72, 12), circle(70, 64, 12),
        segment(40, 72, 40, 22, 4), segment(80, 64, 80, 14, 4),
        polygon([(36, 18), (84, 10), (84, 26), (36, 34)], 1))
    return render((S, S), [(WHITE, shape)])


def vibration():
    phone = cut(rbox(48, 48, 17, 30, 7), rbox(48, 46, 10, 20, 2))
    waves = union(segment(18, 34, 18, 62, 3.5), segment(78, 34, 78, 62, 3.5),
                  segment(8, 40, 8, 56, 3.5), segment(88, 40, 88, 56, 3.5))
    return render((S, S), [(WHITE, union(phone, waves))])


def store():
    bag = rbox(48, 60, 32, 26, 9)
    handle = clip(ring(48, 36, 15, 7), half(1, 40, False))
    return render((S, S), [(WHITE, cut(union(bag, handle), circle(48, 58, 0)))])


def play():
    return render((S, S), [(WHITE, polygon([(32, 20), (32, 76), (78, 48)], 5))])


def star():
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = 42 if k % 2 == 0 else 18
        pts.append((48 + rr * math.cos(a), 51 + rr * math.sin(a)))
    return render((S, S), [
        ((0.85, 0.55, 0.05, 1), polygon([(x, y + 3) for x, y in pts], 2)),
        ((1.0, 0.85, 0.25, 1), polygon(pts, 2)),
    ])


def back():
    shape = union(polygon([(14, 48), (46, 18), (46, 78)], 3), rbox(60, 48, 24, 10, 4))
    return render((S, S), [(WHITE, shape)])


# Nine-slice pictures: 64 x 64, with the slice border (pixels) the layouts use.
BUTTON_BORDER = 28
PANEL_BORDER = 30


def button():
    """A rounded face with a darker lip along the bottom edge (the button's thickness) and a
    light top band; tinted by the button colour."""
    face = rbox(32, 29, 30, 27, 22)
    lip = rbox(32, 35, 30, 27, 22)
    return render((64, 64), [
        ((0.62, 0.62, 0.66, 1), lip),
        (WHITE, face),
        ((1, 1, 1, 0.0), face),
    ])


def panel():
    return render((64, 64), [(WHITE, rbox(32, 32, 31, 31, 28))])


def disc():
    return render((64, 64), [(WHITE, circle(32, 32, 31))])


def pictures():
    """Asset path (without .png) -> PNG bytes."""
    return {
        "Sprites/UI/Icons/Coin": coin(),
        "Sprites/UI/Icons/Key": key(),
        "Sprites/UI/Icons/Heart": heart(),
        "Sprites/UI/Icons/Gear": gear(),
        "Sprites/UI/Icons/Sound": sound(),
        "Sprites/UI/Icons/Music": music(),
        "Sprites/UI/Icons/Vibration": vibration(),
        "Sprites/UI/Icons/Store": store(),
        "Sprites/UI/Icons/Play": play(),
        "Sprites/UI/Icons/Star": star(),
        "Sprites/UI/Icons/Back": back(),
        "Sprites/UI/Button": button(),
        "Sprites/UI/Panel": panel(),
        "Sprites/UI/Disc": disc(),
    }
