#!/usr/bin/env python3
"""Writes the game's icon files from the text art of tools/art/sheets/brand.txt.

The desktop (the hicolor icon theme), the window and the web page want the icon as
square PNG files of several sizes. Each size is one of the two drawn icons scaled up
by a whole number with point sampling, so every size is the same crisp pixel art:
icon_16 gives 16 and 48, icon_32 gives 32, 64, 128, 192, 256 and 512. The files go to
assets/icons/icon_SIZE.png (the window takes icon_64; the install and the page take
them all). The logo goes beside them as logo.png at its drawn size, for the web page's
loading screen. Only the standard library is used; run it after changing brand.txt:

    python3 tools/art/build.py && python3 tools/art/brand.py

`--check` writes nothing and fails (exit code 1, naming the file) when a committed
icon file differs from what the art gives.
"""
import os
import sys
import zlib

import build

ICON_DIR = os.path.join(build.ROOT, "assets", "icons")
# size -> (drawn icon, whole-number scale)
SIZES = {
    16: ("icon_16", 1),
    32: ("icon_32", 1),
    48: ("icon_16", 3),
    64: ("icon_32", 2),
    128: ("icon_32", 4),
    192: ("icon_32", 6),
    256: ("icon_32", 8),
    512: ("icon_32", 16),
}
# file -> (drawn sprite, scale): the pictures that are no square icon.
PICTURES = {"logo.png": ("logo", 1)}


def load_library():
    palette = build.load_palette(build.PALETTE_FILE)
    library = build.Library(palette)
    for name in sorted(f for f in os.listdir(build.SHEETS_DIR) if f.endswith(".txt")):
        library.add_sheet(name[:-4], build.parse_sheet(os.path.join(build.SHEETS_DIR, name), name[:-4], palette))
    return library


def sprite_pixels(library, sprite, scale):
    definition = next(d for d in library.sheets["brand"] if d.name == sprite)
    rows = library.resolve(definition)
    out = []
    for row in rows:
        line = []
        for c in row:
            line.extend([library.palette[c]] * scale)
        for _ in range(scale):
            out.append(list(line))
    return out


def png_pixels(path):
    """The RGBA rows of a PNG written by build.write_png (8-bit RGBA, filter 0), or None."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    pos, width, height, idat = 8, 0, 0, b""
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    rows = []
    for y in range(height):
        line = raw[y * stride + 1:(y + 1) * stride]
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
    return rows


def main(argv):
    check = "--check" in argv
    try:
        library = load_library()
        build.check_all(library)
    except build.ArtError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    stale = []
    if not check:
        os.makedirs(ICON_DIR, exist_ok=True)
    outputs = [(f"icon_{size}.png", sprite, scale, size) for size, (sprite, scale) in SIZES.items()]
    outputs += [(name, sprite, scale, None) for name, (sprite, scale) in PICTURES.items()]
    for name, sprite, scale, size in outputs:
        pixels = sprite_pixels(library, sprite, scale)
        width, height = len(pixels[0]), len(pixels)
        if size is not None and (width, height) != (size, size):
            print(f"error: brand/{sprite} scaled {scale}x is {width}x{height}, not {size}x{size}", file=sys.stderr)
            return 1
        path = os.path.join(ICON_DIR, name)
        if check:
            if png_pixels(path) != [list(r) for r in pixels]:
                stale.append(os.path.relpath(path, build.ROOT))
        else:
            build.write_png(path, width, height, pixels)
            print(f"{os.path.relpath(path, build.ROOT)}: {width}x{height} from brand/{sprite}")
    if stale:
        print("error: not what tools/art/sheets/brand.txt gives (run tools/art/brand.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
