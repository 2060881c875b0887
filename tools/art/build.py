#!/usr/bin/env python3
"""Builds the game's sprite sheets from pixel art written as text.

Every file tools/art/sheets/SHEET.txt becomes assets/sprites/SHEET.png and
assets/sprites/SHEET.json ({"sprites": {NAME: {"rect": [x, y, w, h],
"pivot": [px, py]}}}, rect from the image's top-left, pivot 0..1 from the
rect's bottom-left). Only the standard library is used.

Art file syntax (one directive a line, "#" starts a comment line):

  sprite NAME [pivot=PX,PY] [border=L,B,R,T] [mirror=x|xc|y|yc|xy|xcyc|...]
  ROWS...
      A picture: one palette letter per pixel, "." transparent, every row
      the same length. The block ends at a blank line or the next directive.
      mirror=x   the rows are the left half; the right half is its mirror
      mirror=xc  the same, sharing the centre column (odd width)
      mirror=y / yc  the same for the top half; both may be combined (xy).

  derive NAME from BASE [recolor=AB,CD,...] [flip=x|y|xy] [rotate=90|180|270]
         [shift=DX,DY] [pivot=...] [border=...]
  patch X Y
  ROWS...
      A copy of another sprite (BASE, or SHEET/BASE from another sheet),
      changed in this order: recolor (letter A becomes B), flip, rotate
      (clockwise), shift (wrapping), then each patch drawn at X,Y from the
      top-left: "." keeps the pixel below, "_" clears it.

  compose NAME size=W,H [fill=TILE] [pivot=...] [border=...]
  place SPRITE X Y | place SPRITE center [DX DY]
  scatter SPRITE COUNT SEED [margin=M]
      A picture made of other sprites: the tile repeated over the area,
      then sprites placed in order. Scatter puts one copy in each of COUNT
      horizontal bands at a random spot (M pixels clear of the left and right
      edges); copies wrap around the top and bottom edges, so a picture that
      repeats vertically stays seamless.

The tool stops at the first malformed line with "file:line: what is wrong".
"""
import json
import os
import random
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SHEETS_DIR = os.path.join(HERE, "sheets")
PALETTE_FILE = os.path.join(HERE, "palette.txt")
OUT_DIR = os.path.join(ROOT, "assets", "sprites")

TRANSPARENT = (0, 0, 0, 0)


class ArtError(Exception):
    def __init__(self, path, line, message):
        shown = os.path.abspath(path)
        if shown.startswith(ROOT + os.sep):
            shown = os.path.relpath(shown, ROOT)
        super().__init__(f"{shown}:{line}: {message}")


# ---------------------------------------------------------------- PNG output

def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- palette

def load_palette(path):
    palette = {".": TRANSPARENT}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            parts = text.split()
            if len(parts) < 2 or len(parts[0]) != 1:
                raise ArtError(path, number, "expected: LETTER RRGGBB[AA] name")
            letter, value = parts[0], parts[1]
            if letter in ("_", ".") or letter in palette:
                raise ArtError(path, number, f"letter '{letter}' is reserved or given twice")
            if len(value) not in (6, 8):
                raise ArtError(path, number, f"colour '{value}' is not RRGGBB or RRGGBBAA")
            try:
                channels = [int(value[i:i + 2], 16) for i in range(0, len(value), 2)]
            except ValueError:
                raise ArtError(path, number, f"colour '{value}' is not hexadecimal")
            if len(channels) == 3:
                channels.append(255)
            palette[letter] = tuple(channels)
    return palette


# ---------------------------------------------------------------- pictures
# A picture is a list of rows of palette letters (strings); "." is empty.

def mirror_picture(rows, mode, where):
    path, line = where
    out = rows
    if "x" in mode:
        shared = "xc" in mode
        out = [r + (r[:-1] if shared else r)[::-1] for r in out]
    if "y" in mode:
        shared = "yc" in mode
        out = out + (out[:-1] if shared else out)[::-1]
    if not any(c in mode for c in "xy") or any(c not in "xyc" for c in mode):
        raise ArtError(path, line, f"mirror '{mode}' must be made of x, xc, y, yc")
    return out


def recolor(rows, pairs):
    table = str.maketrans({a: b for a, b in pairs})
    return [r.translate(table) for r in rows]


def flip(rows, axes):
    out = rows
    if "x" in axes:
        out = [r[::-1] for r in out]
    if "y" in axes:
        out = out[::-1]
    return out


def rotate_cw(rows):
    h, w = len(rows), len(rows[0])
    return ["".join(rows[h - 1 - y][x] for y in range(h)) for x in range(w)]


def shift(rows, dx, dy):
    h, w = len(rows), len(rows[0])
    return ["".join(rows[(y - dy) % h][(x - dx) % w] for x in range(w)) for y in range(h)]


def blit(dst, src, ox, oy, wrap=False, clear="_"):
    """Draws src onto dst (lists of lists) at ox, oy; "." keeps, clear empties."""
    h, w = len(dst), len(dst[0])
    for y, row in enumerate(src):
        for x, c in enumerate(row):
            if c == ".":
                continue
            tx, ty = ox + x, oy + y
            if wrap:
                tx, ty = tx % w, ty % h
            elif not (0 <= tx < w and 0 <= ty < h):
                continue
            dst[ty][tx] = "." if c == clear else c


# ---------------------------------------------------------------- parsing

class Definition:
    def __init__(self, sheet, name, kind, path, line):
        self.sheet, self.name, self.kind = sheet, name, kind
        self.path, self.line = path, line
        self.options = {}
        self.rows = []            # sprite rows (with their line numbers)
        self.patches = []         # derive: (x, y, rows, line)
        self.commands = []        # compose: (command, args, line)
        self.picture = None       # resolved rows
        self.resolving = False


KNOWN_OPTIONS = {
    "sprite": {"pivot", "border", "mirror"},
    "derive": {"pivot", "border", "recolor", "flip", "rotate", "shift"},
    "compose": {"pivot", "border", "size", "fill"},
}


def parse_options(tokens, kind, path, line):
    options = {}
    for token in tokens:
        if "=" not in token:
            raise ArtError(path, line, f"expected KEY=VALUE, got '{token}'")
        key, value = token.split("=", 1)
        if key not in KNOWN_OPTIONS[kind]:
            raise ArtError(path, line, f"unknown option '{key}' for {kind}")
        options[key] = value
    return options


def numbers(text, count, path, line, what, kind=float):
    parts = text.split(",")
    if len(parts) != count:
        raise ArtError(path, line, f"{what} needs {count} numbers separated by commas, got '{text}'")
    try:
        return [kind(p) for p in parts]
    except ValueError:
        raise ArtError(path, line, f"{what} '{text}' is not made of numbers")


def parse_sheet(path, sheet, palette):
    definitions = []
    current = None
    block = None  # list receiving rows: sprite rows or the rows of a patch

    def check_row(text, number):
        for column, c in enumerate(text, 1):
            if c not in palette and not (c == "_" and current.kind == "derive"):
                raise ArtError(path, number, f"unknown palette letter '{c}' in column {column}")

    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, raw in enumerate(lines, 1):
        text = raw.strip()
        if text.startswith("#"):
            continue
        if not text:
            block = None
            continue
        word = text.split()[0]
        if word in ("sprite", "derive", "compose"):
            tokens = text.split()
            if len(tokens) < 2:
                raise ArtError(path, number, f"{word} needs a name")
            current = Definition(sheet, tokens[1], word, path, number)
            rest = tokens[2:]
            if word == "derive":
                if len(rest) < 2 or rest[0] != "from":
                    raise ArtError(path, number, "expected: derive NAME from BASE [options]")
                current.options["from"] = rest[1]
                rest = rest[2:]
            current.options.update(parse_options(rest, word, path, number))
            if word == "compose" and "size" not in current.options:
                raise ArtError(path, number, "compose needs size=W,H")
            definitions.append(current)
            block = current.rows if word == "sprite" else None
            continue
        if current is None:
            raise ArtError(path, number, f"'{text[:20]}' comes before any sprite, derive or compose")
        if word == "patch":
            if current.kind != "derive":
                raise ArtError(path, number, "patch belongs to a derive")
            tokens = text.split()
            if len(tokens) != 3:
                raise ArtError(path, number, "expected: patch X Y")
            try:
                x, y = int(tokens[1]), int(tokens[2])
            except ValueError:
                raise ArtError(path, number, "patch X Y must be whole numbers")
            rows = []
            current.patches.append((x, y, rows, number))
            block = rows
            continue
        if word in ("place", "scatter"):
            if current.kind != "compose":
                raise ArtError(path, number, f"{word} belongs to a compose")
            current.commands.append((word, text.split()[1:], number))
            continue
        if block is None:
            raise ArtError(path, number, f"rows here belong to no sprite or patch (blank line before them?)")
        if " " in text:
            raise ArtError(path, number, "a row of pixels has no spaces")
        check_row(text, number)
        if block and len(text) != len(block[0][0]):
            raise ArtError(path, number,
                           f"ragged row: {len(text)} pixels wide, the rows above are {len(block[0][0])}")
        block.append((text, number))
    for d in definitions:
        if d.kind == "sprite" and not d.rows:
            raise ArtError(path, d.line, f"sprite '{d.name}' has no rows")
        for x, y, rows, line in d.patches:
            if not rows:
                raise ArtError(path, line, "patch has no rows")
    return definitions


# ---------------------------------------------------------------- resolving

class Library:
    def __init__(self, palette):
        self.palette = palette
        self.by_key = {}
        self.sheets = {}

    def add_sheet(self, sheet, definitions):
        self.sheets[sheet] = definitions
        for d in definitions:
            key = f"{sheet}/{d.name}"
            if key in self.by_key:
                other = self.by_key[key]
                raise ArtError(d.path, d.line, f"sprite '{d.name}' is already defined at line {other.line}")
            self.by_key[key] = d

    def lookup(self, name, user, line):
        key = name if "/" in name else f"{user.sheet}/{name}"
        if key not in self.by_key:
            raise ArtError(user.path, line, f"no sprite named '{name}'")
        return self.resolve(self.by_key[key])

    def resolve(self, d):
        if d.picture is not None:
            return d.picture
        if d.resolving:
            raise ArtError(d.path, d.line, f"'{d.name}' refers back to itself")
        d.resolving = True
        builder = {"sprite": self.build_sprite, "derive": self.build_derive, "compose": self.build_compose}
        d.picture = builder[d.kind](d)
        d.resolving = False
        return d.picture

    def build_sprite(self, d):
        rows = [r for r, _ in d.rows]
        if "mirror" in d.options:
            rows = mirror_picture(rows, d.options["mirror"], (d.path, d.line))
        return rows

    def build_derive(self, d):
        rows = list(self.lookup(d.options["from"], d, d.line))
        o = d.options
        if "recolor" in o:
            pairs = o["recolor"].split(",")
            for pair in pairs:
                if len(pair) != 2 or any(c not in self.palette for c in pair):
                    raise ArtError(d.path, d.line, f"recolor pair '{pair}' must be two palette letters")
            rows = recolor(rows, pairs)
        if "flip" in o:
            if o["flip"] not in ("x", "y", "xy"):
                raise ArtError(d.path, d.line, f"flip '{o['flip']}' must be x, y or xy")
            rows = flip(rows, o["flip"])
        if "rotate" in o:
            if o["rotate"] not in ("90", "180", "270"):
                raise ArtError(d.path, d.line, f"rotate '{o['rotate']}' must be 90, 180 or 270")
            for _ in range(int(o["rotate"]) // 90):
                rows = rotate_cw(rows)
        if "shift" in o:
            dx, dy = numbers(o["shift"], 2, d.path, d.line, "shift", int)
            rows = shift(rows, dx, dy)
        grid = [list(r) for r in rows]
        for x, y, patch, line in d.patches:
            pw, ph = len(patch[0][0]), len(patch)
            if x < 0 or y < 0 or x + pw > len(grid[0]) or y + ph > len(grid):
                raise ArtError(d.path, line,
                               f"patch {pw}x{ph} at {x},{y} leaves the {len(grid[0])}x{len(grid)} sprite")
            blit(grid, [r for r, _ in patch], x, y)
        return ["".join(r) for r in grid]

    def build_compose(self, d):
        w, h = numbers(d.options["size"], 2, d.path, d.line, "size", int)
        if w <= 0 or h <= 0:
            raise ArtError(d.path, d.line, "size must be positive")
        grid = [["."] * w for _ in range(h)]
        if "fill" in d.options:
            tile = self.lookup(d.options["fill"], d, d.line)
            for ty in range(0, h, len(tile)):
                for tx in range(0, w, len(tile[0])):
                    blit(grid, tile, tx, ty)
        for command, args, line in d.commands:
            if not args:
                raise ArtError(d.path, line, f"{command} needs a sprite name")
            picture = self.lookup(args[0], d, line)
            pw, ph = len(picture[0]), len(picture)
            try:
                if command == "place":
                    if len(args) >= 2 and args[1] == "center":
                        extra = [int(a) for a in args[2:4]] + [0, 0]
                        x = (w - pw) // 2 + extra[0]
                        y = (h - ph) // 2 + extra[1]
                    elif len(args) == 3:
                        x, y = int(args[1]), int(args[2])
                    else:
                        raise ArtError(d.path, line, "expected: place SPRITE X Y or place SPRITE center [DX DY]")
                    blit(grid, picture, x, y)
                else:
                    if len(args) not in (3, 4):
                        raise ArtError(d.path, line, "expected: scatter SPRITE COUNT SEED [margin=M]")
                    count, seed = int(args[1]), int(args[2])
                    margin = 0
                    if len(args) == 4:
                        if not args[3].startswith("margin="):
                            raise ArtError(d.path, line, f"unknown scatter option '{args[3]}'")
                        margin = int(args[3][7:])
                    rng = random.Random(seed)
                    for i in range(count):
                        # one copy in each horizontal band keeps them spread out
                        x = rng.randrange(margin, max(margin + 1, w - margin))
                        y = int((i + rng.random()) * h / count)
                        blit(grid, picture, x - pw // 2, y - ph // 2, wrap=True)
            except ValueError:
                raise ArtError(d.path, line, f"{command}: numbers expected in '{' '.join(args)}'")
        return ["".join(r) for r in grid]


# ---------------------------------------------------------------- packing

def pack(sizes, padding=1):
    """Shelf packing, tallest first, into the narrowest power-of-two width that
    keeps the sheet no taller than wide. sizes: {name: (w, h)} -> ({name: (x, y)}, W, H)."""
    widest = max(w for w, _ in sizes.values())
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    width = 64
    while width < widest:
        width *= 2
    while True:
        places = {}
        x = y = shelf = 0
        for name in order:
            w, h = sizes[name]
            if x + w > width:
                x, y, shelf = 0, y + shelf + padding, 0
            places[name] = (x, y)
            x += w + padding
            shelf = max(shelf, h)
        height = y + shelf
        if height <= width:
            return places, width, height
        width *= 2


def sprite_entry(d, w, h):
    """The sprite's JSON entry without its rect; checks pivot and border."""
    entry = {"pivot": [0.5, 0.5]}
    if "pivot" in d.options:
        pivot = numbers(d.options["pivot"], 2, d.path, d.line, "pivot")
        if not all(0.0 <= v <= 1.0 for v in pivot):
            raise ArtError(d.path, d.line, "pivot values lie in 0..1")
        entry["pivot"] = pivot
    if "border" in d.options:
        border = numbers(d.options["border"], 4, d.path, d.line, "border", int)
        if border[0] + border[2] >= w or border[1] + border[3] >= h or min(border) < 0:
            raise ArtError(d.path, d.line, f"border {border} does not fit a {w}x{h} sprite")
        entry["border"] = border
    return entry


def check_all(library):
    """Resolves and checks every sprite, so that nothing is written when any is wrong."""
    for definitions in library.sheets.values():
        for d in definitions:
            picture = library.resolve(d)
            sprite_entry(d, len(picture[0]), len(picture))


def build_sheet(library, sheet, out_dir):
    definitions = library.sheets[sheet]
    pictures = {d.name: library.resolve(d) for d in definitions}
    sizes = {n: (len(p[0]), len(p)) for n, p in pictures.items()}
    places, width, height = pack(sizes)
    image = [[TRANSPARENT] * width for _ in range(height)]
    sprites = {}
    for d in definitions:
        picture = pictures[d.name]
        px, py = places[d.name]
        for y, row in enumerate(picture):
            for x, c in enumerate(row):
                image[py + y][px + x] = library.palette[c]
        w, h = sizes[d.name]
        entry = {"rect": [px, py, w, h]}
        entry.update(sprite_entry(d, w, h))
        sprites[d.name] = entry
    write_png(os.path.join(out_dir, sheet + ".png"), width, height, image)
    with open(os.path.join(out_dir, sheet + ".json"), "w", encoding="utf-8") as f:
        json.dump({"sprites": dict(sorted(sprites.items()))}, f, indent=1)
        f.write("\n")
    return image, width, height


# ---------------------------------------------------------------- contact sheet

def contact_sheet(path, images, scale=4):
    """All sheets stacked, scaled with point sampling over a checkerboard."""
    gap = 8
    width = max(w for _, w, _ in images) * scale
    height = sum(h * scale + gap for _, _, h in images)
    canvas = []
    for y in range(height):
        canvas.append([(60, 60, 70, 255) if ((x // 8 + y // 8) % 2) else (90, 90, 100, 255)
                       for x in range(width)])
    top = 0
    for image, w, h in images:
        for y in range(h * scale):
            src = image[y // scale]
            row = canvas[top + y]
            for x in range(w * scale):
                r, g, b, a = src[x // scale]
                if a == 0:
                    continue
                br, bg, bb, _ = row[x]
                row[x] = ((r * a + br * (255 - a)) // 255, (g * a + bg * (255 - a)) // 255,
                          (b * a + bb * (255 - a)) // 255, 255)
        top += h * scale
        for y in range(gap):
            canvas[top + y] = [(255, 0, 255, 255)] * width
        top += gap
    write_png(path, width, height, canvas)


def sheet_notes(path):
    """The comment lines at the top of a sheet file: what the sheet holds."""
    notes = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#"):
                break
            notes.append(line[1:].strip())
    return " ".join(n for n in notes if n)


def write_readme(library, path):
    lines = [
        "# Sprites",
        "",
        "Generated by `python3 tools/art/build.py` from the text art in `tools/art/sheets/`;",
        "do not edit the PNG or JSON files by hand. Each sheet is `NAME.png` with `NAME.json`:",
        "`{\"sprites\": {SPRITE: {\"rect\": [x, y, w, h], \"pivot\": [px, py]}}}`, rect in pixels",
        "from the image's top-left, pivot 0..1 from the rect's bottom-left. Sprites that stretch",
        "also carry `\"border\": [left, bottom, right, top]`, their 9-slice border in pixels.",
        "Asset names are `SHEET/SPRITE`; animation frames are `NAME_0`, `NAME_1`, ...",
        "",
        "Everything with a heading (ships, guns, shots, rays) points up, toward the top of the",
        "image; enemies are drawn nose up too and are turned by their templates. One pixel is",
        "one world unit. All sheets share the palette of `tools/art/palette.txt`.",
        "",
        "## Where the pieces go",
        "",
        "- Player: skins `player/skin_standart` (the \"Standart\" skin), `skin_crimson`, `skin_viper`,",
        "  `skin_shadow`, `skin_gold`; engine flame `player/thruster_0..2` under the tail.",
        "  `spritesHead` = `heads/head_0..4`, `spritesHeadAttack` = `heads/head_attack_0..4` (lowest",
        "  health first); the main menu's `IconPlayer` can be `heads/head_4`.",
        "- Weapons (pivot at the base): `weapons/gun_fast`, `gun_heavy` (four barrels), `gun_laser`,",
        "  `gun_lightning`, `gun_flame`, each with a `_fire` frame for the \"Attack\" flag, and the",
        "  store's `gun_needle`, `gun_pulse`, `gun_wing`, `gun_storm` (+`_fire`), `gun_rocket`, `gun_burner`",
        "  (+`_fire`); `muzzle_flash_0..1`; shots `bullet_fast`, `bullet_heavy`, `bullet_needle`,",
        "  `bullet_enemy_0..1`, `bullet_boss_0..1`, `rocket_enemy`, `rocket_player`; rays",
        "  `laser_ray_0..1`, `lightning_ray_0..2` and `storm_ray_0..2` (repeat",
        "  upward from their bottom edge) with `laser_impact_0..2`, `lightning_impact_0..1`; flame",
        "  particles `flame_0..5` from hot to smoke.",
        "- Enemies: `enemies/enemy_scout_0..2`, `enemy_fighter_0..2`, `enemy_bomber_0..2`; bosses",
        "  `boss_cruiser_0..2` and `boss_mothership_0..2`, each with an `_attack` frame. Death",
        "  effects: `effects/explosion_small_0..5`, `explosion_large_0..6`, `shard_0..1`, `smoke_0..1`;",
        "  hits `hit_spark_0..2`; pickup effect `pickup_flash_0..2`.",
        "- Pickups: `pickups/pickup_health_0..1`, `coin_0..3` (spin), `bonus_box_0..1`; garbage",
        "  `garbage_rock`, `garbage_plate`, `garbage_barrel`, `garbage_gear`, `garbage_pipe`. Drone:",
        "  `drone/drone_0..1`.",
        "- Kill streak `spritesText` = `icons/badge_streak1..5`. Bonus slot icons `icons/bonus_armor`,",
        "  `bonus_passive_armor`, `bonus_regen`, `bonus_score`, `bonus_drone`.",
        "- Store: item icons `icons/item_*` (32x32 cards; a timed bonus's card carries `icons/mark_timed`,",
        "  a passive one's `icons/mark_passive`); `IconNull` = `icons/slot_empty`; kind badges",
        "  `spritesType` = `icons/kind_central`, `kind_lateral`, `kind_extreme`, `kind_passive` (also",
        "  `kind_external`, `kind_skin`); chapter map `icons/chapter_locked`, `ChapterTrue` =",
        "  `icons/chapter_reached`, markers `icons/level_point_off`/`_on`.",
        "- Interface: `ui/panel`, `panel_dark`, `panel_dialog`, `button_normal`, `button_highlighted`,",
        "  `button_pressed`, `button_disabled`, `tab_highlight`, `bar_frame` with `bar_back` and fills",
        "  `bar_fill_health`, `bar_fill_exp`, `bar_fill_bonus`, `bar_fill_streak`, `slider_track`,",
        "  `slider_fill`, `slider_handle`, `toggle_off`/`toggle_on`, `checkbox_empty` + `checkmark`,",
        "  `dropdown_box`, `dropdown_arrow`/`_up`, `arrow_left`/`right`, `icon_pause`, `icon_close`,",
        "  `key_prompt_0..1`, `cursor`; the finish panel's `Victory` = `ui/finish_victory`, `Defeat` =",
        "  `ui/finish_defeat`. HUD glyphs `icons/hud_heart`, `icons/hud_coin`.",
        "- Control hints (`HelpController`): `hints/hint_mouse`, `hint_pad`, `hint_keyboard`, 64x32.",
        "- Dialog portraits: `portraits/pilot_0..1`, `commander_0..1`, `alien_0..1` (mouth shut, open).",
        "- Backgrounds: ground tiles `backgrounds/tile_ground`, `tile_grass` (summer), `tile_spring`,",
        "  `tile_snow` (winter), `tile_autumn`; seasonal `tree_*` (`tree_winter` bare, snow on its branches),",
        "  `bush_*`, and `rock`, `rock_snow` (winter), `flowers`,",
        "  `puddle`, `cloud_0..2`; weather particles `snowflake`, `raindrop`, `leaf_0..1`, `petal`.",
        "  Parallax layers, 480x288, repeating vertically every 288 pixels (`Scale` 288):",
        "  `parallax/layer_ground_summer|spring|autumn|winter|plain` at the back,",
        "  `parallax/layer_trees_summer|spring|autumn|winter` (see-through) above, `parallax/layer_clouds`",
        "  on top.",
        "",
    ]
    for sheet, definitions in library.sheets.items():
        lines.append(f"## {sheet}")
        lines.append("")
        notes = sheet_notes(definitions[0].path) if definitions else ""
        if notes:
            lines.append(notes)
            lines.append("")
        lines.append("| sprite | size | pivot | border |")
        lines.append("|---|---|---|---|")
        for d in definitions:
            picture = library.resolve(d)
            pivot = d.options.get("pivot", "0.5,0.5").replace(",", ", ")
            border = d.options.get("border", "").replace(",", ", ")
            lines.append(f"| `{sheet}/{d.name}` | {len(picture[0])}x{len(picture)} | {pivot} | {border} |")
        lines.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main(argv):
    global SHEETS_DIR
    contact_dir = None
    out_dir = OUT_DIR
    check_only = False
    only = []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--contact":
            contact_dir = args.pop(0)
        elif a == "--out":
            out_dir = args.pop(0)
        elif a == "--sheets":
            SHEETS_DIR = args.pop(0)
        elif a == "--check":
            check_only = True
        elif a in ("-h", "--help"):
            print("usage: build.py [--check] [--out DIR] [--contact DIR] [SHEET ...]\n"
                  "  --sheets DIR   read the art files from DIR instead of tools/art/sheets\n"
                  "  --check        read and check every art file, write nothing\n"
                  "  --out DIR      write the sheets to DIR instead of assets/sprites\n"
                  "  --contact DIR  also write each sheet scaled up over a checkerboard to DIR\n"
                  "  SHEET ...      build only these sheets")
            return 0
        else:
            only.append(a)
    try:
        palette = load_palette(PALETTE_FILE)
        library = Library(palette)
        files = sorted(f for f in os.listdir(SHEETS_DIR) if f.endswith(".txt"))
        for name in files:
            sheet = name[:-4]
            library.add_sheet(sheet, parse_sheet(os.path.join(SHEETS_DIR, name), sheet, palette))
        check_all(library)
        if check_only:
            print(f"{sum(len(d) for d in library.sheets.values())} sprites in {len(library.sheets)} sheets are fine")
            return 0
        for sheet in only:
            if sheet not in library.sheets:
                print(f"error: no sheet named '{sheet}'", file=sys.stderr)
                return 1
        os.makedirs(out_dir, exist_ok=True)
        for sheet in library.sheets:
            if only and sheet not in only:
                continue
            image = build_sheet(library, sheet, out_dir)
            count = len(library.sheets[sheet])
            print(f"{sheet}: {count} sprites, {image[1]}x{image[2]}")
            if contact_dir:
                os.makedirs(contact_dir, exist_ok=True)
                scale = 4 if image[1] <= 512 else 1
                contact_sheet(os.path.join(contact_dir, sheet + ".png"), [image], scale)
        if not only:
            write_readme(library, os.path.join(out_dir, "README.md"))
    except ArtError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
