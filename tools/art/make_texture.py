#!/usr/bin/env python3
"""Authoring aid, not part of the build: prints a seamless ground texture as
rows of palette letters, to paste into a sheet file and touch up by hand.

  python3 tools/art/make_texture.py SIZE SEED BASE SPECKLE:COUNT ... [BLADE:top/bottom:COUNT]

BASE is the ground letter; each SPECKLE:COUNT scatters COUNT single pixels of
that letter; a blade "ab:COUNT" scatters COUNT two-pixel strokes (a above b).
Everything wraps around the edges, so the tile repeats without seams.
"""
import random
import sys


def main(argv):
    size, seed, base = int(argv[0]), int(argv[1]), argv[2]
    rng = random.Random(seed)
    grid = [[base] * size for _ in range(size)]
    for item in argv[3:]:
        letters, count = item.split(":")
        for _ in range(int(count)):
            x, y = rng.randrange(size), rng.randrange(size)
            for i, c in enumerate(letters):
                grid[(y + i) % size][x] = c
    print("\n".join("".join(r) for r in grid))


if __name__ == "__main__":
    main(sys.argv[1:])
