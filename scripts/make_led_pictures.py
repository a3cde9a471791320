#!/usr/bin/env python3
"""Draws the LED pictures of the 2D views: a round lamp of each of the eight LED colours,
lit, and the unlit lamp, each 16 x 16 and 8 x 8 pixels, on transparent corners.

    python3 scripts/make_led_pictures.py src/views/ui/pictures

The lamp: a dark rim, the body shaded from a bright upper left towards the colour's darker
lower right, and a small white glint. The unlit lamp is a dull grey with the same shape."""
import math
import struct
import sys
import zlib
from pathlib import Path

COLOURS = {  # resource name: (r, g, b)
    "WHITELED": (255, 255, 255),
    "SILVERLED": (192, 192, 192),
    "REDLED": (255, 0, 0),
    "YELLOWLED": (255, 255, 0),
    "LIMELED": (0, 255, 0),
    "AQUALED": (0, 255, 255),
    "BLUELED": (0, 0, 255),
    "FUCHSIALED": (255, 0, 255),
}
OFF = (96, 96, 96)


def png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def lamp(size, colour, lit):
    samples = 4  # per axis, for smooth edges
    c = size / 2.0
    radius = size / 2.0 - 0.25
    rim = max(1.0, size / 10.0)
    dark = mix(colour, (0, 0, 0), 0.55)
    bright = mix(colour, (255, 255, 255), 0.55 if lit else 0.25)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            cover = 0
            acc = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    py = y + (sy + 0.5) / samples
                    d = math.hypot(px - c, py - c)
                    if d > radius:
                        continue
                    cover += 1
                    if d > radius - rim:
                        col = mix(dark, (0, 0, 0), 0.3)
                    else:
                        # Light from the upper left.
                        t = ((px - c) + (py - c)) / (2 * radius) + 0.5
                        col = mix(bright, dark, min(max(t, 0.0), 1.0) * 0.8)
                        g = math.hypot(px - (c - radius * 0.35), py - (c - radius * 0.35))
                        if g < radius * 0.22:
                            col = mix(col, (255, 255, 255), 0.85 if lit else 0.35)
                    for i in range(3):
                        acc[i] += col[i]
            if cover == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / cover), round(acc[1] / cover), round(acc[2] / cover),
                            round(255 * cover / samples ** 2)))
        rows.append(row)
    return rows


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    for name, colour in COLOURS.items():
        png(out / f"{name}.png", 16, lamp(16, colour, True))
        png(out / f"{name}SMALL.png", 8, lamp(8, colour, True))
    png(out / "OFFLED.png", 16, lamp(16, OFF, False))
    png(out / "OFFLEDSMALL.png", 8, lamp(8, OFF, False))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/views/ui/pictures")
