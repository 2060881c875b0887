#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sounds/NAME.wav, and its three
music loops (tools/sound/music.py) into assets/sounds/NAME.ogg.

Square, saw, triangle and sine oscillators with pitch slides and vibrato,
noise (held for a number of samples, which sets its pitch), a one-pole
low-pass, and envelopes; every sound is a short recipe below. Output is mono
16-bit PCM at 22050 Hz; each sound is scaled to its own peak level. Random
draws are seeded, so a rebuild gives the same files.

The music is rendered at music.RATE Hz mono, resampled to 48 kHz and encoded as
Ogg Vorbis by ffmpeg (libvorbis, quality 1, bit-exact: the same input gives
the same file).

  python3 tools/sound/build.py            build every sound
  python3 tools/sound/build.py --report   also print length, peak and RMS of each
  python3 tools/sound/build.py NAME ...   build only these
"""
import math
import os
import random
import struct
import subprocess
import sys
import wave

import music

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT_DIR = os.path.join(ROOT, "assets", "sounds")


# ---------------------------------------------------------------- building blocks

def samples(seconds):
    return int(round(seconds * RATE))


def note(name):
    """'A4', 'C#5', 'Eb3' -> frequency in Hz."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        semis, rest = semis + 1, rest[1:]
    elif rest[0] == "b":
        semis, rest = semis - 1, rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def tone(wave_kind, seconds, f0, f1=None, duty=0.5, vibrato=(0.0, 0.0), curve=1.0):
    """An oscillator whose pitch slides from f0 to f1 (curve > 1 bends the slide late)."""
    n = samples(seconds)
    f1 = f0 if f1 is None else f1
    depth, rate = vibrato
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / max(1, n - 1)
        f = f0 + (f1 - f0) * (t ** curve)
        if depth:
            f *= 1.0 + depth * math.sin(2 * math.pi * rate * i / RATE)
        phase = (phase + f / RATE) % 1.0
        if wave_kind == "square":
            v = 1.0 if phase < duty else -1.0
        elif wave_kind == "saw":
            v = 2.0 * phase - 1.0
        elif wave_kind == "triangle":
            v = 4.0 * abs(phase - 0.5) - 1.0
        else:
            v = math.sin(2 * math.pi * phase)
        out[i] = v
    return out


def noise(seconds, seed, hold0=1, hold1=None):
    """White noise held for hold samples (more hold, lower and grittier), sliding from hold0 to hold1."""
    rng = random.Random(seed)
    n = samples(seconds)
    hold1 = hold0 if hold1 is None else hold1
    out = [0.0] * n
    value, left = 0.0, 0
    for i in range(n):
        if left <= 0:
            value = rng.uniform(-1.0, 1.0)
            left = hold0 + (hold1 - hold0) * i / max(1, n - 1)
        left -= 1
        out[i] = value
    return out


def lowpass(signal, cutoff):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for v in signal:
        y += a * (v - y)
        out.append(y)
    return out


def envelope(signal, attack=0.005, decay=0.0, sustain=1.0, release=0.02, power=1.0):
    """Attack, decay to sustain, hold, release at the end; power > 1 makes the fades exponential-ish."""
    n = len(signal)
    a, d, r = samples(attack), samples(decay), samples(release)
    out = [0.0] * n
    for i, v in enumerate(signal):
        if i < a:
            g = i / a
        elif i < a + d:
            g = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            g = sustain
        if i >= n - r and r > 0:
            g *= (n - i) / r
        out[i] = v * (g ** power)
    return out


def decay(signal, power=2.0, attack=0.002):
    """Falls from full to silence over the whole signal."""
    n = len(signal)
    a = samples(attack)
    out = [0.0] * n
    for i, v in enumerate(signal):
        g = (1.0 - i / n) ** power
        if i < a:
            g *= i / a
        out[i] = v * g
    return out


def gate(signal, seed, rate, density):
    """Chops the signal into random bursts: crackle."""
    rng = random.Random(seed)
    step = max(1, int(RATE / rate))
    out = list(signal)
    for start in range(0, len(out), step):
        if rng.random() > density:
            for i in range(start, min(len(out), start + step)):
                out[i] = 0.0
        else:
            level = rng.uniform(0.4, 1.0)
            for i in range(start, min(len(out), start + step)):
                out[i] *= level
    return out


def gain(signal, g):
    return [v * g for v in signal]


def mix(length_seconds, *parts):
    """parts: (start seconds, signal, gain)."""
    n = samples(length_seconds)
    out = [0.0] * n
    for start, signal, g in parts:
        s = samples(start)
        for i, v in enumerate(signal):
            if 0 <= s + i < n:
                out[s + i] += v * g
    return out


def join(*signals):
    out = []
    for s in signals:
        out += s
    return out


def silence(seconds):
    return [0.0] * samples(seconds)


def fade_edges(signal, seconds=0.003):
    """A few milliseconds of fade at both ends, so nothing clicks."""
    n = min(samples(seconds), len(signal) // 2)
    out = list(signal)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


# ---------------------------------------------------------------- the sounds

def shot_fast():
    body = decay(tone("square", 0.09, 1400, 300, duty=0.25, curve=0.5), 1.5)
    click = decay(noise(0.03, 1, 2), 2)
    return mix(0.1, (0, body, 0.7), (0, click, 0.5))


def shot_heavy():
    body = decay(tone("saw", 0.28, 260, 50, curve=0.6), 1.8)
    boom = decay(lowpass(noise(0.3, 2, 3), 1800), 2.2)
    return mix(0.3, (0, body, 0.6), (0, boom, 0.9))


def shot_enemy():
    return decay(tone("square", 0.16, 720, 380, duty=0.5, vibrato=(0.04, 30)), 1.2)


def laser_hum():
    # played while a ray is open: a steady buzz with a slow wobble
    hum = mix(1.0, (0, tone("saw", 1.0, 110, vibrato=(0.01, 5)), 0.4),
              (0, tone("square", 1.0, 220.5, duty=0.3, vibrato=(0.015, 7)), 0.25),
              (0, tone("sine", 1.0, 880, vibrato=(0.02, 11)), 0.2))
    return envelope(lowpass(hum, 3500), attack=0.03, release=0.08)


def lightning_crackle():
    crackle = gate(noise(0.7, 3, 1, 3), 4, 90, 0.55)
    zaps = gate(tone("square", 0.7, 1800, 900, duty=0.2), 5, 40, 0.35)
    return envelope(mix(0.7, (0, crackle, 0.8), (0, zaps, 0.3)), attack=0.005, release=0.1)


def flame():
    roar = lowpass(noise(1.0, 6, 2), 900)
    flutter = [0.7 + 0.3 * math.sin(2 * math.pi * 13 * i / RATE) for i in range(len(roar))]
    hiss = lowpass(noise(1.0, 7, 1), 5000)
    body = [r * f for r, f in zip(roar, flutter)]
    return envelope(mix(1.0, (0, body, 1.0), (0, hiss, 0.15)), attack=0.04, release=0.12)


def explosion_small():
    crash = decay(noise(0.45, 8, 2, 10), 2.2)
    thump = decay(tone("sine", 0.25, 140, 40), 2)
    return mix(0.45, (0, crash, 0.8), (0, thump, 0.7))


def explosion_large():
    crash = decay(lowpass(noise(1.3, 9, 2, 22), 3000), 1.6, attack=0.004)
    rumble = decay(tone("saw", 1.2, 90, 28), 1.5)
    thump = decay(tone("sine", 0.4, 110, 30), 2)
    return mix(1.3, (0, crash, 1.0), (0, lowpass(rumble, 600), 0.6), (0, thump, 0.8))


def hit():
    return mix(0.07, (0, decay(noise(0.05, 10, 2), 2), 0.6),
               (0, decay(tone("square", 0.07, 320, 180, duty=0.5), 2), 0.5))


def arpeggio(kind, notes, step, hold=None, duty=0.5, power=1.2):
    hold = step if hold is None else hold
    parts = [(i * step, decay(tone(kind, hold, note(n), duty=duty), power), 1.0) for i, n in enumerate(notes)]
    return mix(step * (len(notes) - 1) + hold, *parts)


def pickup_health():
    return mix(0.34, (0, arpeggio("square", ["C5", "E5", "G5", "C6"], 0.06, 0.16, duty=0.25), 0.6),
               (0, arpeggio("triangle", ["C4", "E4", "G4", "C5"], 0.06, 0.16), 0.5))


def pickup_score():
    return join(envelope(tone("square", 0.05, note("B5"), duty=0.5), release=0.005),
                decay(tone("square", 0.22, note("E6"), duty=0.5), 1.5))


def pickup_bonus():
    sweep = decay(tone("triangle", 0.35, 300, 1400, curve=0.7), 0.8)
    sparkle = arpeggio("square", ["G5", "B5", "D6", "G6", "B6"], 0.05, 0.12, duty=0.25)
    return mix(0.45, (0, sweep, 0.5), (0.1, sparkle, 0.45))


def player_hurt():
    buzz = decay(tone("square", 0.22, 420, 140, duty=0.5, vibrato=(0.08, 40)), 1.3)
    crunch = decay(noise(0.1, 11, 3), 2)
    return mix(0.22, (0, buzz, 0.6), (0, crunch, 0.5))


def player_death():
    fall = arpeggio("saw", ["A4", "E4", "C4", "A3", "E3", "A2"], 0.09, 0.2, power=1.0)
    crash = decay(lowpass(noise(1.4, 12, 2, 20), 2500), 1.5)
    return mix(1.5, (0, lowpass(fall, 3000), 0.45), (0.35, crash, 0.9))


def ui_click():
    return decay(tone("square", 0.03, 1300, 900, duty=0.5), 2)


def ui_buy():
    # Coins counted onto the counter, then the till's bell.
    coins = join(envelope(tone("square", 0.04, note("B5"), duty=0.5), release=0.005),
                 envelope(tone("square", 0.04, note("E6"), duty=0.5), release=0.005))
    bell = decay(tone("triangle", 0.3, note("B6")), 1.4)
    ring = decay(tone("square", 0.3, note("E7"), duty=0.25), 2.0)
    return mix(0.42, (0, coins, 0.55), (0.09, bell, 0.6), (0.09, ring, 0.2))


def ui_select():
    return join(envelope(tone("square", 0.04, note("E5"), duty=0.25), release=0.005),
                decay(tone("square", 0.07, note("B5"), duty=0.25), 1.5))


def ui_back():
    return join(envelope(tone("square", 0.04, note("B5"), duty=0.25), release=0.005),
                decay(tone("square", 0.07, note("E5"), duty=0.25), 1.5))


def wave_announce():
    blip = lambda f: decay(tone("triangle", 0.09, f), 1.2)  # noqa: E731
    lead = lambda f: decay(tone("square", 0.09, f, duty=0.25), 1.5)  # noqa: E731
    return mix(0.5, (0.0, blip(note("A5")), 0.6), (0.0, lead(note("A5")), 0.3),
               (0.13, blip(note("A5")), 0.6), (0.13, lead(note("A5")), 0.3),
               (0.26, decay(tone("triangle", 0.24, note("E6")), 1.0), 0.6),
               (0.26, decay(tone("square", 0.24, note("E6"), duty=0.25), 1.2), 0.3))


def typing():
    return mix(0.025, (0, decay(tone("square", 0.02, 1600, 1500, duty=0.5), 2), 0.5),
               (0, decay(noise(0.012, 13, 1), 2), 0.3))


def streak():
    return mix(0.5, (0, arpeggio("square", ["E5", "G5", "B5", "E6"], 0.05, 0.1, duty=0.25), 0.5),
               (0.2, decay(tone("square", 0.3, note("E6"), duty=0.5, vibrato=(0.01, 12)), 1.2), 0.4))


def boss_alarm():
    # two rising sirens
    siren = join(tone("square", 0.4, 400, 800, duty=0.5), tone("square", 0.4, 400, 800, duty=0.5))
    return envelope(lowpass(siren, 2500), attack=0.01, release=0.05)


def jingle(lead_notes, bass_notes, beat, kind="square", tail=0.6):
    parts = []
    t = 0.0
    for n, beats in lead_notes:
        length = beats * beat
        if n:
            parts.append((t, envelope(tone(kind, length * 0.95, note(n), duty=0.25, vibrato=(0.006, 6)),
                                      attack=0.005, decay=0.08, sustain=0.6, release=0.03), 0.45))
        t += length
    total = t
    t = 0.0
    for n, beats in bass_notes:
        length = beats * beat
        if n:
            parts.append((t, envelope(tone("triangle", length * 0.95, note(n)), release=0.03), 0.5))
        t += length
    return mix(total + tail, *parts)


def victory():
    beat = 0.12
    return jingle([("C5", 1), ("E5", 1), ("G5", 1), ("C6", 2), ("G5", 1), ("C6", 6)],
                  [("C3", 3), ("G3", 3), ("C4", 6)], beat, tail=0.2)


def defeat():
    beat = 0.2
    return jingle([("G4", 1), ("F4", 1), ("Eb4", 1), ("D4", 1), ("C4", 5)],
                  [("C3", 2), ("Ab2", 2), ("G2", 5)], beat, kind="saw", tail=0.2)


def explosion_medium():
    crash = decay(lowpass(noise(0.7, 14, 2, 14), 3500), 1.9)
    thump = decay(tone("sine", 0.3, 120, 35), 2)
    return mix(0.7, (0, crash, 0.9), (0, thump, 0.7))


# name: (recipe, peak level 0..1, seam-free loop, what it is for); the music is in music.TRACKS
SOUNDS = {
    "shot_fast": (shot_fast, 0.45, False, "a shot of the fast gun: a short falling zap"),
    "shot_heavy": (shot_heavy, 0.8, False, "a salvo of the heavy gun: a deep thump"),
    "shot_enemy": (shot_enemy, 0.4, False, "an enemy shot: a wobbling blip"),
    "laser_hum": (laser_hum, 0.6, False, "an open laser ray: one second of buzz"),
    "lightning_crackle": (lightning_crackle, 0.65, False, "an open lightning ray: crackling bursts"),
    "flame": (flame, 0.6, False, "the flamethrower: one second of fluttering roar"),
    "explosion_small": (explosion_small, 0.8, False, "an enemy blown up"),
    "explosion_medium": (explosion_medium, 0.85, False, "a bomber or drone blown up"),
    "explosion_large": (explosion_large, 0.9, False, "a boss blown up: crash and long rumble"),
    "hit": (hit, 0.6, False, "a shot striking a ship"),
    "pickup_health": (pickup_health, 0.6, False, "health picked up: a rising major arpeggio"),
    "pickup_score": (pickup_score, 0.4, False, "a coin picked up: two bright notes"),
    "pickup_bonus": (pickup_bonus, 0.6, False, "a bonus box picked up: a sweep and sparkle"),
    "player_hurt": (player_hurt, 0.7, False, "the player's ship hit"),
    "player_death": (player_death, 0.85, False, "the player's ship destroyed: a falling line and a crash"),
    "ui_click": (ui_click, 0.4, False, "a button pressed"),
    "ui_buy": (ui_buy, 0.5, False, "an item bought in the store: two coins and a bell"),
    "ui_select": (ui_select, 0.45, False, "a menu entry selected: a rising pair"),
    "ui_back": (ui_back, 0.45, False, "back or close: a falling pair"),
    "wave_announce": (wave_announce, 0.6, False, "a wave announced: two blips and a high note"),
    "typing": (typing, 0.3, False, "one typed character of an announcement or dialog"),
    "streak": (streak, 0.6, False, "a kill-streak badge shown"),
    "boss_alarm": (boss_alarm, 0.35, False, "a boss arrives: two sirens"),
    "victory": (victory, 0.7, False, "the level won: a bright jingle"),
    "defeat": (defeat, 0.7, False, "the level lost: a falling minor jingle"),
}


def write_wav(path, signal, peak):
    top = max((abs(v) for v in signal), default=0.0)
    scale = (peak / top) if top > 0 else 0.0
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * scale * 32767))))) for v in signal)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


MUSIC_SECONDS = {}  # filled as the music is rendered, for the list of sounds
MUSIC_FILE_RATE = 48000


def pcm16(signal):
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in signal)


def write_ogg(path, signal):
    """Ogg Vorbis through ffmpeg; bit-exact, so the same samples give the same file."""
    # Stored at the mixer's own 48 kHz: a clip at another rate is converted when it is
    # loaded, and that conversion drops the last ~1024 frames, a skip at every loop.
    cmd = ["ffmpeg", "-loglevel", "error", "-y", "-f", "s16le", "-ar", str(music.RATE), "-ac", "1", "-i", "-",
           "-ar", str(MUSIC_FILE_RATE), "-c:a", "libvorbis", "-q:a", "1", "-fflags", "+bitexact", "-flags:a",
           "+bitexact", "-map_metadata", "-1", path]
    subprocess.run(cmd, input=pcm16(signal), check=True)


def seam_report(name, signal):
    """How the last sample meets the first, against the steps between neighbours inside the loop."""
    steps = [abs(b - a) for a, b in zip(signal, signal[1:])]
    seam = abs(signal[0] - signal[-1])
    steps.sort()
    typical = steps[len(steps) // 2]
    return (f"{name + '.ogg':24s} {len(signal) / music.RATE:6.3f} s  {music.RATE} Hz  "
            f"seam step {seam:.4f} (median step {typical:.4f}, 99.9% below {steps[int(len(steps) * 0.999)]:.4f})")


def report(path):
    with wave.open(path, "rb") as w:
        n, rate = w.getnframes(), w.getframerate()
        values = struct.unpack(f"<{n}h", w.readframes(n))
    peak = max(abs(v) for v in values) / 32767
    rms = math.sqrt(sum(v * v for v in values) / n) / 32767
    db = lambda x: 20 * math.log10(x) if x > 0 else float("-inf")  # noqa: E731
    return (f"{os.path.basename(path):24s} {n / rate:6.3f} s  {rate} Hz  "
            f"peak {db(peak):6.1f} dBFS  rms {db(rms):6.1f} dBFS  ends {abs(values[-1]) / 32767:.3f}")


def main(argv):
    want_report = "--report" in argv
    names = [a for a in argv if not a.startswith("--")]
    unknown = [n for n in names if n not in SOUNDS and n not in music.TRACKS]
    if unknown:
        print(f"error: no sound named {', '.join(unknown)}; known: {', '.join([*SOUNDS, *music.TRACKS])}",
              file=sys.stderr)
        return 1
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, (recipe, _) in music.TRACKS.items():
        if names and name not in names:
            continue
        signal = recipe()
        MUSIC_SECONDS[name] = len(signal) / music.RATE
        write_ogg(os.path.join(OUT_DIR, name + ".ogg"), signal)
        print(seam_report(name, signal) if want_report else name)
    for name, (recipe, peak, loop, _) in SOUNDS.items():
        if names and name not in names:
            continue
        signal = recipe()
        if not loop:
            signal = fade_edges(signal)
        path = os.path.join(OUT_DIR, name + ".wav")
        write_wav(path, signal, peak)
        print(report(path) if want_report else name)
    if not names:
        write_readme(os.path.join(OUT_DIR, "README.md"))
    return 0


def write_readme(path):
    lines = ["# Sounds", "",
             "Generated by `python3 tools/sound/build.py` (effects: mono, 16-bit, 22050 Hz WAV; music:",
             f"mono {MUSIC_FILE_RATE} Hz Ogg Vorbis loops that repeat without a seam); do not edit the files by",
             "hand. Asset names are the file names without `.wav` or `.ogg`.", "",
             "| sound | length | for |", "|---|---|---|"]
    for name, (_, _, loop, what) in SOUNDS.items():
        with wave.open(os.path.join(OUT_DIR, name + ".wav"), "rb") as w:
            seconds = w.getnframes() / w.getframerate()
        lines.append(f"| `{name}` | {seconds:.2f} s | {what} |")
    for name, (_, what) in music.TRACKS.items():
        lines.append(f"| `{name}` | {MUSIC_SECONDS[name]:.2f} s | {what} |")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
