#!/usr/bin/env python3
"""Draws the web page's home-screen icons, web/icons/convict-wing-192.png and -512.png:
a plain stand-in (a light delta wing on a dark round-cornered tile, safe for a maskable
crop) until the game's own logo is drawn. Standard library only; run it from anywhere:

    python3 tools/art/make_web_icon.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "web", "icons")

BACK = (18, 22, 34)
WING = (232, 196, 92)
TRIM = (200, 60, 48)


def write_png(path, size, pixel):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def icon(size):
    def pixel(x, y):
        # u, v in -1..1 across the tile; the wing stays inside the middle 60 % (maskable safe zone).
        u = (x + 0.5) / size * 2 - 1
        v = (y + 0.5) / size * 2 - 1
        nose, tail = -0.55, 0.5
        if nose <= v <= tail:
            half = (v - nose) / (tail - nose) * 0.58
            notch = tail - 0.22 * (1 - abs(u) / max(half, 1e-6))
            if abs(u) <= half and v <= notch:
                return TRIM if abs(u) < 0.05 and v > -0.2 else WING
        return BACK
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (192, 512):
        path = os.path.join(OUT, "convict-wing-%d.png" % size)
        write_png(path, size, icon(size))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
