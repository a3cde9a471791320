#!/usr/bin/env python3
"""Draws the 21 pictures of the conveyor direction control (21 x 21 pixels, transparent)
into src/controls/ui/pictures: a circle for no direction, eight arrows, four 90-degree
bends and eight 45-degree bows. Run it again after changing a drawing; the PNGs are
committed."""

import math
import os
import struct
import sys
import zlib

SIZE = 21
C = 10  # centre pixel
INK = (0, 0, 0, 255)
ACCENT = (0, 0, 160, 255)


class Picture:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, colour=INK):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = colour

    def line(self, x0, y0, x1, y1, colour=INK):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour)

    def arc(self, cx, cy, r, a0, a1, colour=INK):
        # Angles in degrees, counter-clockwise from the right, y up on the screen.
        steps = max(8, int(abs(a1 - a0) / 3))
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.dot(cx + r * math.cos(a), cy - r * math.sin(a), colour)

    def head(self, x, y, angle, colour=INK, size=5):
        # A filled arrow head at (x, y) pointing at `angle` (degrees, y up).
        for back in range(0, size):
            a = math.radians(angle)
            bx, by = x - back * math.cos(a), y + back * math.sin(a)
            for side in range(-back, back + 1):
                n = math.radians(angle + 90)
                self.dot(bx + side * 0.6 * math.cos(n), by - side * 0.6 * math.sin(n), colour)

    def png(self):
        raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def arrow(angle):
    p = Picture()
    a = math.radians(angle)
    length = 8
    x1, y1 = C + length * math.cos(a), C - length * math.sin(a)
    p.line(C - length * math.cos(a), C + length * math.sin(a), x1, y1)
    p.head(x1, y1, angle)
    return p


def bend(corner):
    # A quarter circle around the corner the bend turns into, with an arrow head at its end.
    cx, cy, a0 = {"00": (0, 20, 0), "10": (20, 20, 90), "11": (20, 0, 180), "01": (0, 0, 270)}[corner]
    p = Picture()
    p.arc(cx, cy, 12, a0, a0 + 90)
    p.arc(cx, cy, 8, a0, a0 + 90, ACCENT)
    end = math.radians(a0 + 90)
    p.head(cx + 12 * math.cos(end), cy - 12 * math.sin(end), a0 + 180)
    return p


def bow(angle):
    # A belt that leaves in direction `angle` and turns 45 degrees counter-clockwise on its
    # way (a bow of radius 14), with the arrow head where it ends.
    p = Picture()
    r = 20

    def d(deg):
        return math.cos(math.radians(deg)), -math.sin(math.radians(deg))

    sx, sy = d(angle)
    start = (C - 8 * sx, C - 8 * sy)
    nx, ny = d(angle + 90)
    centre = (start[0] + r * nx, start[1] + r * ny)
    end = None
    for i in range(0, 46):
        ux, uy = d(angle - 90 + i)
        x, y = centre[0] + r * ux, centre[1] + r * uy
        p.dot(x, y)
        ix, iy = centre[0] + (r - 2) * ux, centre[1] + (r - 2) * uy
        p.dot(ix, iy, ACCENT)
        end = (x, y)
    p.head(end[0], end[1], angle + 45, size=4)
    return p


def circle():
    p = Picture()
    p.arc(C, C, 7, 0, 360)
    p.dot(C, C)
    return p


def pictures():
    yield "CIRCLE", circle()
    for name, angle in [("EARROW", 0), ("SEARROW", -45), ("SARROW", -90), ("SWARROW", -135), ("WARROW", 180),
                        ("NWARROW", 135), ("NARROW", 90), ("NEARROW", 45)]:
        yield name, arrow(angle)
    for corner in ("00", "10", "11", "01"):
        yield "BOG" + corner, bend(corner)
    for k in range(8):
        yield "BOW%03d" % (45 * k), bow(45 * k)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "controls", "ui",
                                                             "pictures")
    os.makedirs(out, exist_ok=True)
    names = []
    for name, p in pictures():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(p.png())
        names.append(name)
    print("%d pictures in %s" % (len(names), out))


if __name__ == "__main__":
    main()
