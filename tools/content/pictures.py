"""Small PNG pictures drawn in code: the loadout buttons' pictures."""
import math
import struct
import zlib


class Canvas:
    def __init__(self, w, h, rgba=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(rgba) for _ in range(w * h)]

    def blend(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            p = self.px[y * self.w + x]
            a = rgba[3] / 255.0
            for i in range(3):
                p[i] = int(round(p[i] * (1 - a) + rgba[i] * a))
            p[3] = max(p[3], rgba[3])

    def disc(self, cx, cy, radius, rgba):
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = max(0.0, min(1.0, radius - d + 0.5))
                if cover > 0:
                    self.blend(x, y, rgba[:3] + (int(rgba[3] * cover),))

    def line(self, x0, y0, x1, y1, width, rgba):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, rgba)

    def rounded_rect(self, x0, y0, x1, y1, radius, rgba):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + radius - x - 0.5, 0, x + 0.5 - (x1 - radius))
                dy = max(y0 + radius - y - 0.5, 0, y + 0.5 - (y1 - radius))
                cover = max(0.0, min(1.0, radius - math.hypot(dx, dy) + 0.5))
                if cover > 0:
                    self.blend(x, y, rgba[:3] + (int(rgba[3] * cover),))

    def triangle(self, pts, rgba):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                if inside((x + 0.5, y + 0.5), pts):
                    self.blend(x, y, rgba)

    def png(self):
        raw = b"".join(b"\x00" + bytes(c for p in self.px[y * self.w:(y + 1) * self.w] for c in p)
                       for y in range(self.h))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(
                ">I", zlib.crc32(tag + data) & 0xffffffff)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def inside(p, tri):
    def side(a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    s = [side(tri[i], tri[(i + 1) % 3]) for i in range(3)]
    return all(v >= 0 for v in s) or all(v <= 0 for v in s)


def rgb8(c, a=255):
    return (int(c[0] * 255), int(c[1] * 255), int(c[2] * 255), a)


# How each weapon looks on a button: handle colour, head colour, head shape, length (0..1).
WEAPON_LOOK = {
    1: ((0.33, 0.2, 0.11), (0.45, 0.9, 1.0), "axe", 0.8), 2: ((0.55, 0.36, 0.2), (0.78, 0.8, 0.85), "axe", 0.8),
    3: ((0.33, 0.2, 0.11), (0.45, 0.47, 0.52), "axe", 0.9), 4: ((0.1, 0.1, 0.11), (0.85, 0.87, 0.9), "blade", 0.85),
    5: ((0.55, 0.36, 0.2), (0.78, 0.8, 0.85), "spear", 1.0), 6: ((0.33, 0.2, 0.11), (0.85, 0.12, 0.1), "spear", 1.0),
    7: ((0.2, 0.25, 0.5), (0.95, 0.75, 0.2), "spear", 1.0), 8: ((0.3, 0.17, 0.09), (0.85, 0.87, 0.9), "blade", 0.8),
    9: ((0.3, 0.17, 0.09), (0.85, 0.87, 0.9), "blade", 0.75), 10: ((0.3, 0.17, 0.09), (0.62, 0.4, 0.95), "blade", 0.85),
    11: ((0.33, 0.2, 0.11), (0.85, 0.87, 0.9), "blade", 0.9), 12: ((0.3, 0.7, 0.2), (0.97, 0.52, 0.12), "carrot", 0.75),
    13: ((0.25, 0.62, 0.2), (0.75, 0.85, 0.3), "snake", 0.85), 14: ((0.5, 0.32, 0.17), (0.86, 0.72, 0.5), "log", 0.75),
    15: ((0.85, 0.68, 0.45), (0.85, 0.12, 0.1), "pump", 0.75),
}
SHIELD_LOOK = {
    1: ((0.18, 0.38, 0.8), (0.95, 0.95, 0.92), "heater"), 2: ((0.8, 0.14, 0.12), (0.95, 0.75, 0.2), "heater"),
    3: ((0.78, 0.8, 0.85), (0.95, 0.75, 0.2), "heater"), 4: ((0.45, 0.2, 0.6), (0.95, 0.75, 0.2), "round"),
    5: ((0.15, 0.14, 0.16), (0.93, 0.9, 0.82), "round"), 6: ((0.55, 0.36, 0.2), (0.45, 0.47, 0.52), "round"),
    7: ((0.25, 0.55, 0.35), (0.95, 0.75, 0.2), "half"),
}


def draw_weapon(c, wid, x0, y0, x1, y1):
    handle, head, shape, ln = WEAPON_LOOK[wid]
    hx, hy = x0 + (x1 - x0) * ln, y0 + (y1 - y0) * ln
    if shape == "snake":
        pts = [(x0 + (hx - x0) * t / 10 + math.sin(t * 1.3) * 6, y0 + (hy - y0) * t / 10 + math.cos(t * 1.3) * 6)
               for t in range(11)]
        for i in range(10):
            c.line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 9, rgb8(handle if i % 2 else head))
        c.disc(hx, hy, 7, rgb8(handle))
        return
    if shape == "carrot":
        c.line(x0, y0, x0 + 10, y0 + 10, 6, rgb8(handle))
        c.line(x0 + 10, y0 + 10, hx, hy, 16, rgb8(head))
        c.line(hx - 6, hy - 6, hx, hy, 8, rgb8(head))
        return
    if shape == "log":
        c.line(x0, y0, hx, hy, 22, rgb8(handle))
        c.disc(hx, hy, 11, rgb8(head))
        return
    c.line(x0, y0, hx, hy, 6, rgb8(handle))
    if shape == "blade":
        mx, my = x0 + (hx - x0) * 0.25, y0 + (hy - y0) * 0.25
        c.line(mx - 10, my + 10, mx + 10, my - 10, 6, rgb8((0.95, 0.75, 0.2)))
        c.line(mx, my, hx, hy, 10, rgb8(head))
    elif shape == "spear":
        dx, dy = (hx - x0), (hy - y0)
        n = math.hypot(dx, dy)
        ux, uy = dx / n, dy / n
        c.triangle([(hx + ux * 14, hy + uy * 14), (hx - uy * 7, hy + ux * 7), (hx + uy * 7, hy - ux * 7)],
                   rgb8(head))
    elif shape == "axe":
        c.triangle([(hx, hy), (hx + 16, hy + 2), (hx + 4, hy + 20)], rgb8(head))
        c.triangle([(hx, hy), (hx - 2, hy - 12), (hx + 12, hy - 4)], rgb8(head))
    elif shape == "pump":
        c.disc(hx, hy, 12, rgb8(head))


def draw_shield(c, sid, cx, cy, size):
    base, trim, shape = SHIELD_LOOK[sid]
    if shape == "heater":
        c.rounded_rect(int(cx - size), int(cy - size), int(cx + size), int(cy + size * 0.2), 4, rgb8(base))
        c.triangle([(cx - size, cy + size * 0.15), (cx + size, cy + size * 0.15), (cx, cy + size * 1.2)],
                   rgb8(base))
        c.line(cx, cy - size * 0.8, cx, cy + size * 0.8, 5, rgb8(trim))
    elif shape == "round":
        c.disc(cx, cy, size + 2, rgb8(trim))
        c.disc(cx, cy, size - 2, rgb8(base))
        c.disc(cx, cy, size * 0.3, rgb8(trim))
    else:
        c.disc(cx, cy, size * 0.8, rgb8(base))
        c.disc(cx, cy, size * 0.25, rgb8(trim))


def loadout_picture(w1, w2, s1, s2, ads, size=96):
    c = Canvas(size, size)
    bg = (0.98, 0.82, 0.32) if ads else (0.62, 0.8, 0.96)
    c.rounded_rect(2, 2, size - 2, size - 2, 14, rgb8(bg))
    c.rounded_rect(6, 6, size - 6, size - 6, 11, rgb8((1, 1, 1), 90))
    # y grows downwards in the picture; weapons lean from bottom left to top right.
    if w1:
        draw_weapon(c, w1, 18, 80, 84, 14)
    if w2:
        draw_weapon(c, w2, 12, 60, 60, 14)
    for i, s in enumerate([x for x in (s1, s2) if x]):
        draw_shield(c, s, 30 + 36 * i, 58, 15)
    if ads:
        c.disc(80, 80, 12, rgb8((0.85, 0.2, 0.15)))
        c.triangle([(76, 73), (76, 87), (87, 80)], rgb8((1, 1, 1)))
    return c.png()
