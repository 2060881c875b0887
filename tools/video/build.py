#!/usr/bin/env python3
"""Renders the three chapter intro videos: assets/video/intro0.webm .. intro2.webm.

Each chapter's story is a short scene of the game's own sprites (read from
assets/sprites, so the videos always match the art) drawn at the game's
resolution, 480x270, 24 pictures a second, with a music track synthesised by
tools/sound/build.py's song(). Frames go to the `ffmpeg` command as raw RGB and
come out as VP9 (4:4:4, so the pixel art keeps its colours at every edge) with
Opus sound in WebM.

The story's words are not in the pictures: they are subtitles that the intro
scenes show at the times in STORY below (keys of assets/l10n/intro.*.json).

    python3 tools/video/build.py            every chapter
    python3 tools/video/build.py 1          chapter 1 only (0, 1, 2)
    python3 tools/video/build.py --frames DIR   also writes some frames as PNG, for looking at
    python3 tools/video/build.py --scenes   only rewrites the intro scenes (subtitle times from STORY),
                                            then puts them in canonical form with build/scene_format
                                            (--formatter PATH for another build)

The intro scenes assets/scenes/Screensaver0..2.json (each an instance of
assets/templates/ChapterIntro.json with its own clip, subtitles and next scene)
are written from the same table, so the words always come at the moments the
pictures were made for.

Only the standard library and the ffmpeg command are used.
"""
import importlib.util
import json
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SPRITES = os.path.join(ROOT, "assets", "sprites")
OUT_DIR = os.path.join(ROOT, "assets", "video")

W, H = 480, 270
FPS = 24
LENGTH = 20.0  # seconds
MAX_BYTES = 2 * 1024 * 1024

# When each line of a chapter's story is on screen (seconds) and its text key.
STORY = {
    0: [(1.0, 5.0, "intro/0/1"), (5.5, 9.5, "intro/0/2"), (10.0, 14.0, "intro/0/3"), (14.5, 18.5, "intro/0/4")],
    1: [(1.0, 5.0, "intro/1/1"), (5.5, 9.5, "intro/1/2"), (10.0, 14.0, "intro/1/3"), (14.5, 18.5, "intro/1/4")],
    2: [(1.0, 5.0, "intro/2/1"), (5.5, 9.5, "intro/2/2"), (10.0, 14.0, "intro/2/3"), (14.5, 18.5, "intro/2/4")],
}


# ---------------------------------------------------------------- sprites

def read_png(path):
    """An 8-bit RGBA or RGB PNG as (width, height, rows of RGBA bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        size, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            if depth != 8 or kind not in (2, 6):
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA pictures are read")
        elif tag == b"IDAT":
            idat += body
        at += 12 + size
    bpp = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if bpp == 3:
            line = bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        rows.append(line)
    return width, height, rows


class Sprite:
    """A picture cut into runs of opaque pixels, so that drawing is slice copies."""

    def __init__(self, w, h, rgba_rows):
        self.w, self.h = w, h
        self.runs = []  # per row: [(x0, rgb bytes)]
        for row in rgba_rows:
            runs, x = [], 0
            while x < w:
                if row[x * 4 + 3] < 128:
                    x += 1
                    continue
                x0 = x
                rgb = bytearray()
                while x < w and row[x * 4 + 3] >= 128:
                    rgb += row[x * 4:x * 4 + 3]
                    x += 1
                runs.append((x0, bytes(rgb)))
            self.runs.append(runs)

    def flipped(self):
        s = Sprite.__new__(Sprite)
        s.w, s.h, s.runs = self.w, self.h, list(reversed(self.runs))
        return s

    def scaled(self, k):
        s = Sprite.__new__(Sprite)
        s.w, s.h = self.w * k, self.h * k
        s.runs = []
        for runs in self.runs:
            row = [(x0 * k, b"".join(rgb[i:i + 3] * k for i in range(0, len(rgb), 3))) for x0, rgb in runs]
            s.runs.extend([row] * k)
        return s


class Sheets:
    def __init__(self):
        self.pictures, self.rects, self.cache = {}, {}, {}

    def get(self, name, flip=False, scale=1):
        key = (name, flip, scale)
        if key in self.cache:
            return self.cache[key]
        sheet, sprite = name.split("/")
        if sheet not in self.pictures:
            self.pictures[sheet] = read_png(os.path.join(SPRITES, sheet + ".png"))
            with open(os.path.join(SPRITES, sheet + ".json")) as f:
                self.rects[sheet] = json.load(f)["sprites"]
        _, _, rows = self.pictures[sheet]
        if sprite not in self.rects[sheet]:
            raise SystemExit(f"no sprite {name} in assets/sprites/{sheet}.json")
        x, y, w, h = self.rects[sheet][sprite]["rect"]
        s = Sprite(w, h, [rows[y + j][x * 4:(x + w) * 4] for j in range(h)])
        if flip:
            s = s.flipped()
        if scale > 1:
            s = s.scaled(scale)
        self.cache[key] = s
        return s


# ---------------------------------------------------------------- drawing

class Frame:
    def __init__(self):
        self.px = bytearray(W * H * 3)

    def layer(self, sprite, scroll):
        """A full-width layer repeating vertically, moved down by `scroll` pixels."""
        period = sprite.h
        off = int(scroll) % period
        for y in range(H):
            runs = sprite.runs[(y - off) % period]
            base = y * W * 3
            for x0, rgb in runs:
                n = min(len(rgb), (W - x0) * 3)
                if n > 0:
                    self.px[base + x0 * 3:base + x0 * 3 + n] = rgb[:n]

    def draw(self, sprite, cx, cy):
        """A sprite centred on (cx, cy), clipped at the edges."""
        left, top = int(round(cx - sprite.w / 2)), int(round(cy - sprite.h / 2))
        for j, runs in enumerate(sprite.runs):
            y = top + j
            if y < 0 or y >= H:
                continue
            base = y * W * 3
            for x0, rgb in runs:
                x = left + x0
                a, b = 0, len(rgb)
                if x < 0:
                    a = -x * 3
                    x = 0
                if x + (b - a) // 3 > W:
                    b = a + (W - x) * 3
                if b > a:
                    self.px[base + x * 3:base + x * 3 + (b - a)] = rgb[a:b]

    def shade(self, k):
        """Every colour times k (0: black), for fades."""
        if k >= 0.999:
            return
        table = bytes(min(255, int(v * max(0.0, k))) for v in range(256))
        self.px = bytearray(self.px.translate(table))

    def tint(self, rgb, k):
        """Blends every pixel toward a colour (a flash)."""
        if k <= 0.001:
            return
        out = bytearray(self.px)
        for c in range(3):
            table = bytes(min(255, int(v + (rgb[c] - v) * k)) for v in range(256))
            out[c::3] = self.px[c::3].translate(table)
        self.px = out


def png_bytes(frame):
    raw = b"".join(b"\x00" + bytes(frame.px[y * W * 3:(y + 1) * W * 3]) for y in range(H))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- the stories

def ease(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def between(t, a, b):
    return ease((t - a) / (b - a))


class Explosion:
    def __init__(self, at, x, y, large=False):
        self.at, self.x, self.y, self.large = at, x, y, large


def draw_explosions(f, s, t, booms):
    for e in booms:
        frames = 7 if e.large else 6
        k = int((t - e.at) * 12)
        if 0 <= k < frames:
            f.draw(s.get(f"effects/explosion_{'large' if e.large else 'small'}_{k}"), e.x, e.y)


def draw_player(f, s, t, x, y, firing=False):
    f.draw(s.get(f"player/thruster_{int(t * 12) % 3}"), x, y + 16)
    f.draw(s.get("player/skin_standart"), x, y)
    if firing and int(t * 12) % 2 == 0:
        f.draw(s.get(f"weapons/muzzle_flash_{int(t * 24) % 2}"), x, y - 17)


def draw_shots(f, s, t, x, y, since, until, speed=260, every=0.12, sprite="weapons/bullet_fast", spread=0):
    """Shots fired upward from (x, y) between `since` and `until`."""
    k = 0
    while since + k * every <= min(t, until):
        age = t - (since + k * every)
        sy = y - 18 - age * speed
        if sy > -10:
            for dx in ((-spread, spread) if spread else (0,)):
                f.draw(s.get(sprite), x + dx, sy)
        k += 1


def chapter0(f, s, t, rng_particles):
    """Summer over the home fields: the last pilot takes off and meets the first scouts."""
    f.layer(s.get("parallax/layer_ground_summer"), t * 24)
    f.layer(s.get("parallax/layer_trees_summer"), t * 34)
    px = W / 2 + math.sin(t * 0.9) * 20 * between(t, 9, 11)
    py = 330 - 150 * between(t, 2, 8)
    firing = 11 <= t < 16.5
    # Three scouts come down in a line; the player's shots take them one by one.
    booms = []
    for i, (x, hit) in enumerate([(W / 2 - 60, 12.2), (W / 2, 13.4), (W / 2 + 60, 14.6)]):
        ey = -20 + 90 * between(t, 5 + i * 0.6, 9 + i * 0.6) + math.sin(t * 2 + i) * 4
        if t < hit:
            f.draw(s.get(f"enemies/enemy_scout_{int(t * 8 + i) % 3}", flip=True), x, ey)
        booms.append(Explosion(hit, x, ey))
    draw_shots(f, s, t, px, py, 11, 16.5)
    draw_player(f, s, t, px, py, firing)
    draw_explosions(f, s, t, booms)
    f.layer(s.get("parallax/layer_clouds"), t * 50)


def chapter1(f, s, t, dust):
    """The ash desert: the swarm's fighter wings cross it under a heavy cruiser."""
    f.layer(s.get("parallax/layer_ground_plain"), t * 22)
    # The cruiser, twice the size, comes down behind its wings.
    cy = -60 + 120 * between(t, 6, 11)
    booms = []
    f.draw(s.get(f"enemies/boss_cruiser_{int(t * 6) % 3}", flip=True, scale=2), W / 2, cy)
    # Two wings of five fighters in a V, one each side.
    for wing, side in enumerate((-1, 1)):
        for i in range(5):
            row = abs(i - 2)
            bx = W / 2 + side * (70 + 26 * (i - 2) * side + 40) + math.sin(t * 1.3 + i) * 4
            by = -40 + 110 * between(t, 1.5 + wing * 0.8, 5.5 + wing * 0.8) - row * 14 + math.cos(t * 1.7 + i) * 3
            hit = 12.6 + wing * 1.6 + i * 0.3
            if t < hit:
                f.draw(s.get(f"enemies/enemy_fighter_{int(t * 8 + i) % 3}", flip=True), bx, by)
            booms.append(Explosion(hit, bx, by, large=(i == 2)))
    px = W / 2 + math.sin(t * 0.8) * 90 * between(t, 11, 13)
    py = 320 - 130 * between(t, 8, 11)
    draw_shots(f, s, t, px, py, 12.2, 17.5, every=0.1)
    draw_player(f, s, t, px, py, 12.2 <= t < 17.5)
    draw_explosions(f, s, t, booms)
    # Ash blows across the desert.
    for (x0, y0, speed, drift) in dust:
        f.draw(s.get(f"effects/smoke_{int(x0) % 2}"), (x0 + t * speed * 1.5) % (W + 10) - 5, (y0 + t * speed * 0.5 + math.sin(t * drift) * 6) % (H + 10) - 5)
    f.layer(s.get("parallax/layer_clouds"), t * 45)


def chapter2(f, s, t, leaves):
    """The Hive, under an orange sky of spores: the mothership comes down with all its fighters."""
    f.layer(s.get("parallax/layer_ground_autumn"), t * 26)
    f.layer(s.get("parallax/layer_trees_autumn"), t * 36)
    my = -90 + 170 * between(t, 2, 9)
    attack = 9 <= t < 12 and int(t * 4) % 2 == 0
    frame = "attack" if attack else str(int(t * 6) % 3)
    f.draw(s.get(f"enemies/boss_mothership_{frame}", flip=True, scale=2), W / 2, my)
    booms = []
    rng = random.Random(7)
    for i in range(10):
        side = -1 if i % 2 else 1
        start = 4 + i * 0.45
        ang = t * 1.1 + i * 0.63
        fx = W / 2 + side * (60 + 90 * between(t, start, start + 3)) * math.cos(ang * 0.5)
        fy = my + 40 + 70 * between(t, start, start + 3) + math.sin(ang) * 18
        hit = 12.5 + rng.random() * 4
        if start <= t < hit:
            f.draw(s.get(f"enemies/enemy_fighter_{int(t * 10 + i) % 3}", flip=True), fx, fy)
        booms.append(Explosion(hit, fx, fy))
    # The mothership's shots rain down while it opens fire.
    if 9 <= t < 12:
        for k in range(8):
            age = (t - 9 - k * 0.35)
            if age >= 0:
                f.draw(s.get(f"weapons/bullet_boss_{int(t * 8) % 2}"), W / 2 + (k - 3.5) * 22 * (1 + age), my + 40 + age * 120)
    px = W / 2 + math.sin(t * 1.2) * 70 * between(t, 11, 12)
    py = 330 - 140 * between(t, 7, 11)
    draw_shots(f, s, t, px, py, 12, 18, every=0.09, sprite="weapons/bullet_heavy", spread=6)
    draw_player(f, s, t, px, py, 12 <= t < 18)
    draw_explosions(f, s, t, booms)
    draw_explosions(f, s, t, [Explosion(17.2 + k * 0.25, W / 2 + (k - 2) * 26, my + (k % 2) * 20, True) for k in range(5)])
    for (x0, y0, speed, drift, kind) in leaves:
        f.draw(s.get(f"backgrounds/leaf_{kind}"), (x0 + math.sin(t * drift) * 20) % W, (y0 + t * speed) % (H + 10) - 5)
    f.layer(s.get("parallax/layer_clouds"), t * 60)
    f.tint((255, 255, 255), max(0.0, 1 - abs(t - 18.6) / 0.5) * 0.9)


CHAPTERS = {0: chapter0, 1: chapter1, 2: chapter2}


def particles(chapter):
    rng = random.Random(100 + chapter)
    if chapter == 1:
        return [(rng.uniform(0, W), rng.uniform(0, H), rng.uniform(18, 40), rng.uniform(0.5, 1.5)) for _ in range(24)]
    if chapter == 2:
        return [(rng.uniform(0, W), rng.uniform(0, H), rng.uniform(20, 45), rng.uniform(0.5, 1.5), rng.randint(0, 1))
                for _ in range(35)]
    return []


def render(chapter, t, sheets, extra):
    f = Frame()
    CHAPTERS[chapter](f, sheets, t, extra)
    f.shade(min(between(t, 0, 1.0), 1 - between(t, LENGTH - 1.2, LENGTH - 0.1)))
    return f


# ---------------------------------------------------------------- music

def load_sound_tools():
    found = importlib.util.spec_from_file_location("sound_build", os.path.join(ROOT, "tools", "sound", "build.py"))
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
    return mod


def music(chapter, snd):
    """Eight bars at 96 beats a minute: 20 s, one tune per chapter."""
    if chapter == 0:  # hopeful, C major
        chords = [("C3", ["C5", "E5", "G5"]), ("G2", ["G4", "B4", "D5"]), ("A2", ["A4", "C5", "E5"]),
                  ("F2", ["F4", "A4", "C5"])] * 2
        melody = [(0, "E5", 2), (2, "G5", 2), (4, "D5", 2), (6, "B4", 2), (8, "C5", 1), (9, "E5", 1), (10, "A5", 2),
                  (12, "F5", 2), (14, "A4", 2), (16, "G5", 1), (17, "E5", 1), (18, "C5", 2), (20, "D5", 2),
                  (22, "G5", 2), (24, "A5", 2), (26, "E5", 2), (28, "F5", 2), (30, "C5", 2)]
        return snd.song(96, chords, melody, drums="soft", lead_duty=0.5, lead_gain=0.22, arp_gain=0.1)
    if chapter == 1:  # dry and tense, D minor
        chords = [("D2", ["D4", "F4", "A4"]), ("Bb1", ["Bb3", "D4", "F4"]), ("C2", ["C4", "E4", "G4"]),
                  ("A1", ["A3", "C#4", "E4"])] * 2
        melody = [(0, "A4", 3), (3, "F4", 1), (4, "D5", 3), (7, "C5", 1), (8, "E5", 2), (10, "G4", 2),
                  (12, "C#5", 4), (16, "D5", 2), (18, "F5", 2), (20, "A5", 2), (22, "G5", 2), (24, "E5", 3),
                  (27, "C5", 1), (28, "A4", 4)]
        return snd.song(96, chords, melody, drums="full", lead_duty=0.25, lead_gain=0.24, arp_gain=0.11)
    chords = [("E2", ["E4", "G4", "B4"]), ("C2", ["C4", "E4", "G4"]), ("D2", ["D4", "F#4", "A4"]),
              ("B1", ["B3", "D#4", "F#4"])] * 2  # the last battle, E minor, driving
    melody = [(0, "E5", 1), (1, "G5", 1), (2, "B5", 2), (4, "C6", 1), (5, "B5", 1), (6, "G5", 2), (8, "A5", 1),
              (9, "F#5", 1), (10, "D5", 2), (12, "D#5", 2), (14, "F#5", 2), (16, "E5", 0.5), (16.5, "E5", 0.5),
              (17, "G5", 1), (18, "B5", 2), (20, "E6", 2), (22, "C6", 2), (24, "D6", 2), (26, "A5", 2),
              (28, "B5", 4)]
    return snd.song(96, chords, melody, bass_kind="saw", drums="drive", lead_gain=0.26)


# ---------------------------------------------------------------- encoding

def build(chapter, sheets, snd, frames_dir=None):
    os.makedirs(OUT_DIR, exist_ok=True)
    out = os.path.join(OUT_DIR, f"intro{chapter}.webm")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        snd.write_wav(wav, music(chapter, snd), 0.7)
        cmd = ["ffmpeg", "-loglevel", "error", "-y",
               "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{W}x{H}", "-r", str(FPS), "-i", "-",
               "-i", wav,
               "-map", "0:v", "-map", "1:a",
               "-c:v", "libvpx-vp9", "-pix_fmt", "yuv444p", "-crf", "36", "-b:v", "560k", "-row-mt", "1",
               "-deadline", "good", "-cpu-used", "2", "-g", str(FPS * 4),
               "-af", f"afade=t=in:d=0.5,afade=t=out:st={LENGTH - 1.5}:d=1.5,aresample=48000",
               "-c:a", "libopus", "-b:a", "64k", "-ac", "2",
               "-t", str(LENGTH), out]
        enc = subprocess.Popen(cmd, stdin=subprocess.PIPE)
        extra = particles(chapter)
        count = int(LENGTH * FPS)
        for i in range(count):
            t = i / FPS
            f = render(chapter, t, sheets, extra)
            enc.stdin.write(bytes(f.px))
            if frames_dir and i % (FPS * 2) == FPS:
                with open(os.path.join(frames_dir, f"intro{chapter}_{t:04.1f}s.png"), "wb") as p:
                    p.write(png_bytes(f))
        enc.stdin.close()
        if enc.wait() != 0:
            raise SystemExit(f"ffmpeg failed on chapter {chapter}")
    size = os.path.getsize(out)
    print(f"{os.path.relpath(out, ROOT)}: {size / 1024:.0f} KiB, {LENGTH:.0f} s, {count} pictures")
    if size >= MAX_BYTES:
        raise SystemExit(f"{out} is {size} bytes, over the 2 MB a video may take")


# ---------------------------------------------------------------- scenes

LEVEL_SCENES = {0: "Level0", 1: "Level1", 2: "Level2"}


def ui_rect(anchor_min, anchor_max, position=(0, 0), size=(0, 0), pivot=None):
    fields = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
              "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot:
        fields["pivot"] = list(pivot)
    return {"type": "UiRect", "fields": fields}


INTRO_TEMPLATE = "ChapterIntro"


def template():
    """Every chapter's intro scene: the video, its subtitle band and the skip hint. A
    chapter's scene places it and says only its own: the clip, the subtitles and the
    level scene that comes after."""
    return {"name": "Intro", "children": [
        {"name": "Main Camera", "components": [
            {"type": "Camera", "fields": {"orthographicSize": 135, "backgroundColor": [0, 0, 0, 1]}},
            {"type": "PixelPerfectCamera"}]},
        {"name": "Canvas", "components": [
            {"type": "Canvas", "fields": {"mode": "Camera"}},
            {"type": "CanvasScaler", "fields": {"referenceResolution": [W, H]}},
            {"type": "PixelPerfectUI"}],
         "children": [
            # The picture keeps its shape: on a wide screen its top and bottom are cut, never squashed.
            {"name": "Video", "components": [
                ui_rect((0.5, 0.5), (0.5, 0.5), (0, 0), (W, H)),
                {"type": "RawImage", "fields": {"color": [1, 1, 1, 1]}}]},
            {"name": "Subtitle Band", "components": [
                ui_rect((0.5, 0), (0.5, 0), (0, 30), (456, 28)),
                {"type": "Image", "fields": {"color": [0.02, 0.03, 0.06, 0.6]}}],
             "children": [
                {"name": "Subtitle", "components": [
                    ui_rect((0, 0), (1, 1), (0, 0), (-8, -4)),
                    {"type": "Label", "fields": {"text": "", "alignment": "MiddleCenter", "wrap": True,
                                                 "color": [1, 0.96, 0.86, 1]}}]}]},
            # The hint has a dark copy one pixel down-right, so it reads on bright ground too.
            {"name": "Skip Shadow", "components": [
                ui_rect((1, 0), (1, 0), (-5, 7), (200, 10), pivot=(1, 0.5)),
                {"type": "Label", "fields": {"text": "", "alignment": "MiddleRight",
                                             "color": [0, 0, 0, 0.85]}},
                {"type": "LocalizedLabel", "fields": {"key": "intro/Skip"}}]},
            {"name": "Skip", "components": [
                ui_rect((1, 0), (1, 0), (-6, 8), (200, 10), pivot=(1, 0.5)),
                {"type": "Label", "fields": {"text": "", "alignment": "MiddleRight",
                                             "color": [0.86, 0.88, 0.92, 1]}},
                {"type": "LocalizedLabel", "fields": {"key": "intro/Skip"}}]}]},
        {"name": "Screensaver", "components": [
            {"type": "AudioSource", "fields": {"playOnCreation": False}},
            {"type": "VideoPlayer", "fields": {"playOnCreation": False, "audioOutputMode": "AudioSource",
                                               "targetAudioSource": "Intro/Screensaver"}},
            {"type": "ScreensaverManager", "fields": {
                "image": "Intro/Canvas/Video", "videoPlayer": "Intro/Screensaver",
                "audioSource": "Intro/Screensaver"}},
            {"type": "VideoSubtitles", "fields": {
                "videoPlayer": "Intro/Screensaver", "label": "Intro/Canvas/Subtitle Band/Subtitle",
                "panel": "Intro/Canvas/Subtitle Band"}}]},
    ]}


def scene(chapter):
    level = LEVEL_SCENES[chapter]
    return {"objects": [{"template": INTRO_TEMPLATE, "overrides": {"Screensaver": {
        "ScreensaverManager": {
            "videoCilp": f"intro{chapter}",
            "Next": [{"target": "Intro/Screensaver", "component": "ScreensaverManager",
                      "operation": "ScaneButton", "argument": level}]},
        "VideoSubtitles": {"lines": [{"From": a, "To": b, "Key": k} for a, b, k in STORY[chapter]]}}}}]}


def write_scenes(formatter):
    path = os.path.join(ROOT, "assets", "templates", f"{INTRO_TEMPLATE}.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Every chapter's intro: its video with the story as subtitles, and the skip hint.\n")
        f.write("// Written by tools/video/build.py --scenes; each intro scene places it with its own overrides.\n")
        f.write(json.dumps(template(), indent=2, ensure_ascii=False) + "\n")
    paths = [path]
    for c in sorted(CHAPTERS):
        path = os.path.join(ROOT, "assets", "scenes", f"Screensaver{c}.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"// Chapter {c + 1}'s intro: its video with the story as subtitles, then {LEVEL_SCENES[c]}.\n")
            f.write("// Written by tools/video/build.py --scenes.\n")
            f.write(json.dumps(scene(c), indent=2, ensure_ascii=False) + "\n")
        paths.append(path)
    # Scene files are kept in the canonical form of the game's scene formatter.
    if not os.path.exists(formatter):
        raise SystemExit(f"{formatter} not found: build the game first, or give --formatter PATH")
    subprocess.run([formatter] + paths, check=True)
    for p in paths:
        print(os.path.relpath(p, ROOT))


def main(argv):
    formatter = os.path.join(ROOT, "build", "scene_format")
    if "--formatter" in argv:
        i = argv.index("--formatter")
        formatter = os.path.abspath(argv[i + 1])
        argv = argv[:i] + argv[i + 2:]
    if "--scenes" in argv:
        write_scenes(formatter)
        return 0
    frames_dir = None
    if "--frames" in argv:
        i = argv.index("--frames")
        frames_dir = argv[i + 1]
        os.makedirs(frames_dir, exist_ok=True)
        argv = argv[:i] + argv[i + 2:]
    chapters = [int(a) for a in argv] or sorted(CHAPTERS)
    sheets = Sheets()
    snd = load_sound_tools()
    snd.RATE = 22050
    for c in chapters:
        if c not in CHAPTERS:
            raise SystemExit(f"no chapter {c}; chapters are {sorted(CHAPTERS)}")
        build(c, sheets, snd, frames_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
