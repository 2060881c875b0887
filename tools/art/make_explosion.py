#!/usr/bin/env python3
"""Authoring aid, not part of the build: prints the frames of an explosion as
sprite blocks (a hot fireball that grows, hollows out and ends as smoke), to
paste into a sheet file and touch up by hand.

  python3 tools/art/make_explosion.py NAME RADIUS FRAMES SEED
"""
import math
import random
import sys


def frame(radius, t, rng):
    size = 2 * radius + 1
    rows = []
    for y in range(size):
        row = ""
        for x in range(size):
            dx, dy = x - radius, y - radius
            d = math.hypot(dx, dy) / (radius + 0.5)
            wobble = rng.random() * 0.2
            edge = 0.35 + 0.65 * math.sqrt(t)
            hole = max(0.0, (t - 0.45) / 0.55) * 0.95
            if d + wobble > edge or d < hole - wobble:
                row += "."
                continue
            rel = (d - hole) / (edge - hole + 1e-6)
            heat = (1 - t) * 1.3 - rel * 0.6 + wobble
            if t > 0.8:
                c = "z" if rng.random() < 0.6 else "g"
            elif heat > 0.95:
                c = "W"
            elif heat > 0.75:
                c = "Y"
            elif heat > 0.5:
                c = "y"
            elif heat > 0.3:
                c = "O"
            elif heat > 0.12:
                c = "R"
            elif heat > -0.1:
                c = "r"
            else:
                c = "g" if rng.random() < 0.5 else "k"
            row += c
        rows.append(row)
    return tidy(rows)


def tidy(rows):
    """Drops lone pixels (no neighbour left, right, above or below): crisper edges."""
    h, w = len(rows), len(rows[0])
    out = []
    for y in range(h):
        row = ""
        for x in range(w):
            c = rows[y][x]
            near = [rows[y + dy][x + dx] for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                    if 0 <= x + dx < w and 0 <= y + dy < h]
            row += "." if c != "." and all(n == "." for n in near) else c
        out.append(row)
    return out


def main(argv):
    name, radius, frames, seed = argv[0], int(argv[1]), int(argv[2]), int(argv[3])
    rng = random.Random(seed)
    for f in range(frames):
        print(f"sprite {name}_{f}")
        print("\n".join(frame(radius, f / (frames - 1), rng)))
        print()


if __name__ == "__main__":
    main(sys.argv[1:])
