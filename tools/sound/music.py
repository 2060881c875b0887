"""The game's three music loops: a lead melody, bass, chords and drums, written
as sections of bars and rendered on a circle, so that every note, drum tail and
echo that runs past the end sounds again at the start: the loop has no seam.

The melodies grow from a short motif per section, drawn with a seeded random
generator and fitted to each bar's chord, so a rebuild gives the same music.
Standard library only; mono at RATE Hz.
"""
import math
import random

RATE = 24000

# ---------------------------------------------------------------- notes and scales

MINOR = [0, 2, 3, 5, 7, 8, 10]
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def degree_to_midi(tonic, scale, degree):
    octave, step = divmod(degree, len(scale))
    return tonic + 12 * octave + scale[step]


# ---------------------------------------------------------------- oscillators

def _blep(t, dt):
    """PolyBLEP: the band-limited step that keeps pulse and saw waves clean."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(kind, freq, seconds, duty=0.5, vibrato=0.0, vib_rate=5.5, vib_delay=0.15, slide_from=None, slide=0.04):
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq
        if slide_from is not None and t < slide:
            f = slide_from + (freq - slide_from) * (t / slide)
        if vibrato and t > vib_delay:
            depth = vibrato * min(1.0, (t - vib_delay) / 0.2)
            f *= 1.0 + depth * math.sin(2 * math.pi * vib_rate * t)
        dt = f / RATE
        if kind == "pulse":
            v = (1.0 if phase < duty else -1.0) + _blep(phase, dt) - _blep((phase - duty) % 1.0, dt)
        elif kind == "saw":
            v = 2.0 * phase - 1.0 - _blep(phase, dt)
        elif kind == "triangle":
            v = 4.0 * abs(phase - 0.5) - 1.0
        else:
            v = math.sin(2 * math.pi * phase)
        out[i] = v
        phase += dt
        if phase >= 1.0:
            phase -= 1.0
    return out


def adsr(signal, attack=0.005, decay=0.1, sustain=0.7, release=0.05):
    """Attack, decay to sustain, and a release that ends the note at its last sample."""
    n = len(signal)
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    out = [0.0] * n
    for i, v in enumerate(signal):
        if i < a:
            g = i / a
        elif i < a + d:
            g = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            g = sustain
        left = n - i
        if left < r:
            g *= left / r
        out[i] = v * g
    return out


def lowpass(signal, cutoff):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [0.0] * len(signal), 0.0
    for i, v in enumerate(signal):
        y += a * (v - y)
        out[i] = y
    return out


def highpass(signal, cutoff):
    low = lowpass(signal, cutoff)
    return [v - w for v, w in zip(signal, low)]


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def exp_decay(signal, seconds, attack=0.001):
    a = max(1, int(attack * RATE))
    k = math.log(1000.0) / (seconds * RATE)  # -60 dB after `seconds`
    return [v * math.exp(-k * i) * min(1.0, i / a) for i, v in enumerate(signal)]


# ---------------------------------------------------------------- drums

def kick(seed=1):
    n = int(0.3 * RATE)
    out, phase = [0.0] * n, 0.0
    for i in range(n):
        t = i / RATE
        f = 45 + 95 * math.exp(-t * 28)
        phase += f / RATE
        out[i] = math.sin(2 * math.pi * phase) * math.exp(-t * 11)
    click = exp_decay(lowpass(noise(0.01, seed), 3000), 0.008)
    for i, v in enumerate(click):
        out[i] += 0.4 * v
    return out


def snare(seed=2):
    body = exp_decay(highpass(lowpass(noise(0.22, seed), 7000), 900), 0.2)
    tone = exp_decay(osc("triangle", 185, 0.1), 0.08)
    out = [0.75 * v for v in body]
    for i, v in enumerate(tone):
        out[i] += 0.5 * v
    return out


def hat(seed=3, seconds=0.05):
    return exp_decay(highpass(noise(seconds, seed), 6000), seconds)


def crash(seed=4):
    return exp_decay(highpass(lowpass(noise(1.6, seed), 11000), 3500), 1.6, attack=0.002)


def tom(freq, seed=5):
    n = int(0.28 * RATE)
    out, phase = [0.0] * n, 0.0
    for i in range(n):
        t = i / RATE
        phase += freq * (1 + 0.6 * math.exp(-t * 30)) / RATE
        out[i] = math.sin(2 * math.pi * phase) * math.exp(-t * 14)
    return out


def shaker(seed=6):
    return exp_decay(highpass(noise(0.07, seed), 4500), 0.06, attack=0.015)


DRUM_KITS = {
    "k": lambda: (kick(), 0.95), "s": lambda: (snare(), 0.55), "h": lambda: (hat(), 0.16),
    "o": lambda: (hat(7, 0.3), 0.14), "c": lambda: (crash(), 0.22), "t": lambda: (tom(110), 0.5),
    "m": lambda: (tom(150), 0.45), "r": lambda: (snare(8), 0.25), "z": lambda: (shaker(), 0.12),
}


# ---------------------------------------------------------------- the loop

class Loop:
    """A loop of `bars` bars at `bpm`; everything added wraps round its end."""

    def __init__(self, bpm, bars, beats=4):
        self.beat = 60.0 / bpm
        self.bar = beats * self.beat
        self.beats = beats
        self.bars = bars
        self.n = int(round(bars * self.bar * RATE))
        self.buses = {}
        self._cache = {}

    def add(self, bus, at_seconds, signal, gain=1.0):
        out = self.buses.setdefault(bus, [0.0] * self.n)
        n = self.n
        start = int(round(at_seconds * RATE)) % n
        for i, v in enumerate(signal):
            out[(start + i) % n] += v * gain

    def cached(self, key, make):
        if key not in self._cache:
            self._cache[key] = make()
        return self._cache[key]

    def drums(self, bar, pattern, gain=1.0):
        """pattern: lines of 16 steps, a letter of DRUM_KITS where a drum hits, '.' elsewhere."""
        step = self.bar / 16
        for line in pattern:
            for k, ch in enumerate(line):
                if ch == ".":
                    continue
                sound, g = self.cached(("drum", ch), DRUM_KITS[ch])
                self.add("drums", bar * self.bar + k * step, sound, g * gain)

    def echo(self, bus, delay_beats, taps=(0.35, 0.15)):
        """Feed-forward echo taps, wrapping round the loop like everything else."""
        dry = self.buses[bus]
        d = int(round(delay_beats * self.beat * RATE))
        wet = list(dry)
        for k, g in enumerate(taps, start=1):
            off = (d * k) % self.n
            for i in range(self.n):
                wet[i] += g * dry[i - off]
        self.buses[bus] = wet

    def render(self, gains, peak=0.8):
        mix = [0.0] * self.n
        for bus, g in gains.items():
            for i, v in enumerate(self.buses.get(bus, ())):
                mix[i] += v * g
        top = max(abs(v) for v in mix) or 1.0
        # a gentle saturation keeps drum peaks from ruling the level
        drive = 1.6
        shaped = [math.tanh(drive * v / top) for v in mix]
        top = max(abs(v) for v in shaped) or 1.0
        return [v / top * peak for v in shaped]


# ---------------------------------------------------------------- writing the parts

class Song:
    def __init__(self, loop, tonic, scale, seed):
        self.loop = loop
        self.tonic = tonic
        self.scale = scale
        self.rng = random.Random(seed)

    def midi(self, degree):
        return degree_to_midi(self.tonic, self.scale, degree)

    def chord_degrees(self, root):
        return [root, root + 2, root + 4]

    def note(self, bus, bar, beat, beats, midi, kind, gain, duty=0.5, vibrato=0.0, cutoff=None, env=None,
             slide_from=None):
        loop = self.loop
        seconds = beats * loop.beat
        key = (kind, midi, round(seconds, 4), duty, vibrato, cutoff, env, slide_from)

        def make():
            s = osc(kind, hz(midi), seconds, duty=duty, vibrato=vibrato,
                    slide_from=hz(slide_from) if slide_from is not None else None)
            if cutoff:
                s = lowpass(s, cutoff)
            a, d, su, r = env or (0.005, 0.08, 0.7, 0.04)
            return adsr(s, a, d, su, min(r, seconds / 2))

        loop.add(bus, bar * loop.bar + beat * loop.beat, loop.cached(key, make), gain)

    # A motif: (beat in its two bars, length in beats, scale degree from the tonic).
    def motif(self, rhythm_choices, span=(-2, 6)):
        notes, beat = [], 0.0
        degree = self.rng.choice([0, 2, 4])
        for bar in range(2):
            cell = self.rng.choice(rhythm_choices)
            for length in cell:
                if length < 0:  # a rest
                    beat += -length
                    continue
                notes.append((beat, length, degree))
                beat += length
                move = self.rng.choice([-2, -1, -1, 1, 1, 2, 3, -3, 0])
                degree = max(span[0], min(span[1], degree + move))
            beat = (bar + 1) * self.loop.beats
        return notes

    def fit(self, degree, chord_root, strong):
        """The motif's degree over this chord: on strong beats the nearest tone of the chord."""
        if not strong:
            return degree
        tones = [(t % 7) + 7 * o for t in self.chord_degrees(chord_root) for o in (-1, 0, 1)]
        return min(tones, key=lambda t: (abs(t - degree), t))

    def melody(self, bars, chords, motif, octave_degree, kind="pulse", gain=0.3, duty=0.25, ending=True,
               cutoff=5000, vibrato=0.006):
        """Plays the motif over each pair of bars, its strong beats fitted to the chords;
        the second pair of a four-bar phrase comes home to its chord's root, held."""
        for pair in range(0, len(bars), 2):
            roots = chords[pair:pair + 2]
            phrase_end = ending and (pair % 4 == 2)
            notes = motif
            if phrase_end:
                notes = [n for n in motif if n[0] < self.loop.beats + 2] + [(self.loop.beats + 2, 2, 0)]
            prev, prev_degree = None, octave_degree
            for beat, length, step in notes:
                bar_in = int(beat // self.loop.beats)
                if bar_in >= len(roots):
                    continue
                root = roots[bar_in]
                strong = beat % 1 == 0 and (beat % 2 == 0 or length >= 1)
                if phrase_end and beat == self.loop.beats + 2:
                    # the phrase comes home: the chord's root nearest to where the line is
                    d = min(((root % 7) + 7 * o for o in (-1, 0, 1)), key=lambda t: abs(t + octave_degree - prev_degree))
                else:
                    d = self.fit(step, root, strong)
                prev_degree = d + octave_degree
                m = self.midi(d + octave_degree)
                self.note("lead", bars[pair] + bar_in, beat - bar_in * self.loop.beats, length * 0.92, m, kind, gain,
                          duty=duty, vibrato=vibrato, cutoff=cutoff, env=(0.006, 0.12, 0.65, 0.05),
                          slide_from=prev if prev is not None and abs(prev - m) <= 2 and length >= 1 else None)
                prev = m

    def bass(self, bar, root, pattern, kind="triangle", gain=0.5, cutoff=1800, octave=-14):
        """pattern: (beat, beats, semitones above the root)."""
        base = self.midi(root + octave)
        for beat, beats, semis in pattern:
            self.note("bass", bar, beat, beats * 0.9, base + semis, kind, gain, cutoff=cutoff,
                      env=(0.003, 0.06, 0.8, 0.02))

    def arp(self, bar, root, step_beats=0.25, octave=0, gain=0.1, up_down=False, duty=0.125):
        tones = [self.midi(d + octave) for d in self.chord_degrees(root)] + [self.midi(root + 7 + octave)]
        if up_down:
            tones = tones + tones[-2:0:-1]
        count = int(self.loop.beats / step_beats)
        for k in range(count):
            self.note("arp", bar, k * step_beats, step_beats * 0.8, tones[k % len(tones)], "pulse", gain, duty=duty,
                      cutoff=3500, env=(0.002, 0.05, 0.4, 0.02))

    def pad(self, bar, root, bars=1, gain=0.08, octave=0):
        for d in self.chord_degrees(root):
            self.note("pad", bar, 0, self.loop.beats * bars, self.midi(d + octave), "triangle", gain, vibrato=0.003,
                      env=(0.4, 0.3, 0.8, 0.6))


# ---------------------------------------------------------------- the three tracks

# degrees of the scale for chords (0 = tonic)
I, II, III, IV, V, VI, VII = range(7)

FOUR_ON = ["k...k...k...k...", "....s.......s...", "h.h.h.h.h.h.h.h."]
BACK_BEAT = ["k.....k.k.......", "....s.......s...", "h.h.h.h.h.h.h.ho"]
HALF_TIME = ["k.......k.......", "........s.......", "h.h.h.h.h.h.h.h."]
FILL = ["k.....k.k.......", "....s.....s.ssss", "h.h.h.h.h.h....."]
TOM_FILL = ["k.......k.......", "....s.......s...", "h.h.h.h.mmmmtttt"]
DRIVE = ["k.k.k.k.k.k.k.k.", "....s.......s...", "hhhhhhhhhhhhhhhh"]
DRIVE_FILL = ["k.k.k.k.k.k.k.k.", "....s..s.s.sssss", "hhhhhhhhhhhh...."]
SOFT = ["k.........k.....", "........r.......", "z.z.z.z.z.z.z.zz"]
SOFT_FILL = ["k.........k.....", "........r...r.rr", "z.z.z.z.z.z....."]


def music_level():
    """Level music: 120 beats a minute, A minor, 32 bars (64 s)."""
    loop = Loop(120, 32)
    song = Song(loop, 57, MINOR, seed=1201)  # A3 tonic
    a = [I, VI, III, VII] * 2
    b = [IV, V, III, VI, IV, V, I, I]
    c = [VI, VII, I, I, VI, VII, V, V]
    rhythms = [[1, 1, 0.5, 0.5, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1, 0.5, 0.5, 1, 1], [2, 1, 1]]
    motif_a = song.motif(rhythms)
    motif_b = song.motif(rhythms + [[0.5, 0.5, 0.5, 0.5, 2]])
    sections = [(0, a, motif_a, 7), (8, b, motif_b, 7), (16, a, motif_a, 14), (24, c, motif_b, 7)]
    for start, chords, motif, octave in sections:
        bars = list(range(start, start + 8))
        song.melody(bars, chords, motif, octave, gain=0.26 if octave == 7 else 0.2)
        for k, root in enumerate(chords):
            bar = start + k
            song.bass(bar, root, [(0, 0.5, 0), (0.5, 0.5, 12), (1, 0.5, 0), (1.5, 0.5, 12),
                                  (2, 0.5, 0), (2.5, 0.5, 12), (3, 0.5, 7), (3.5, 0.5, 12)], gain=0.45)
            song.arp(bar, root, gain=0.07 if start != 24 else 0.1)
            last = k == 7
            loop.drums(bar, FILL if last else (BACK_BEAT if start == 8 else FOUR_ON))
            if k == 0:
                loop.drums(bar, ["c..............."])
    loop.echo("lead", 0.75)
    return loop.render({"lead": 1.0, "bass": 1.0, "arp": 1.0, "drums": 0.9}, peak=0.8)


def music_menu():
    """Menu music: 90 beats a minute, calm, C major, 24 bars (64 s)."""
    loop = Loop(90, 24)
    song = Song(loop, 60, MAJOR, seed=901)  # C4 tonic
    a = [I, VI, IV, V] * 2
    b = [IV, V, III, VI, II, V, I, I]
    rhythms = [[2, 1, 1], [1.5, 0.5, 2], [1, 1, 2], [3, 1], [2, 2]]
    motif_a = song.motif(rhythms, span=(-2, 5))
    motif_b = song.motif(rhythms, span=(-1, 6))
    sections = [(0, a, motif_a, 7), (8, b, motif_b, 7), (16, a, motif_a, 7)]
    for n, (start, chords, motif, octave) in enumerate(sections):
        bars = list(range(start, start + 8))
        song.melody(bars, chords, motif, octave, kind="triangle" if n == 1 else "pulse", gain=0.3 if n == 1 else 0.2,
                    duty=0.5, cutoff=3000, vibrato=0.008)
        for k, root in enumerate(chords):
            bar = start + k
            song.pad(bar, root, gain=0.07)
            song.bass(bar, root, [(0, 1.5, 0), (1.5, 0.5, 7), (2, 1, 12), (3, 1, 7)], gain=0.4, cutoff=1200)
            song.arp(bar, root, step_beats=0.5, octave=7, gain=0.05, up_down=True, duty=0.25)
            loop.drums(bar, SOFT_FILL if k == 7 else SOFT, gain=0.8)
    loop.echo("lead", 1.5, taps=(0.3, 0.12))
    return loop.render({"lead": 1.0, "bass": 0.9, "arp": 1.0, "pad": 1.0, "drums": 0.7}, peak=0.6)


def music_boss():
    """Boss music: 150 beats a minute, E minor, driving, 40 bars (64 s)."""
    loop = Loop(150, 40)
    song = Song(loop, 52, MINOR, seed=1501)  # E3 tonic
    a = [I, I, VI, VII] * 2
    b = [IV, IV, I, I, VI, VII, V, V]
    c = [VI, VII, I, I, IV, V, I, VII]
    rhythms = [[0.5, 0.5, 0.5, 0.5, 1, 1], [1, 0.5, 0.5, 1, 1], [0.5, 0.5, 1, 0.5, 0.5, 1], [0.75, 0.75, 0.5, 2]]
    motif_a = song.motif(rhythms)
    motif_b = song.motif(rhythms)
    sections = [(0, a, motif_a, 7, DRIVE), (8, b, motif_b, 7, DRIVE), (16, a, motif_a, 14, DRIVE),
                (24, c, motif_b, 7, HALF_TIME), (32, a, motif_a, 7, DRIVE)]
    for start, chords, motif, octave, beat in sections:
        bars = list(range(start, start + 8))
        song.melody(bars, chords, motif, octave, gain=0.24 if octave == 7 else 0.18, duty=0.25)
        for k, root in enumerate(chords):
            bar = start + k
            song.bass(bar, root, [(i * 0.5, 0.5, 12 if i in (3, 7) else 0) for i in range(8)], kind="saw", gain=0.3,
                      cutoff=1400, octave=-7)
            song.arp(bar, root, gain=0.06, octave=7)
            last = k == 7
            loop.drums(bar, (DRIVE_FILL if beat is DRIVE else TOM_FILL) if last else beat)
            if k == 0:
                loop.drums(bar, ["c..............."])
    loop.echo("lead", 0.5, taps=(0.25, 0.1))
    return loop.render({"lead": 1.0, "bass": 1.0, "arp": 1.0, "drums": 0.9}, peak=0.8)


TRACKS = {
    "music_loop": (music_level, "level music: 64 s, A minor, 120 beats a minute, melody, bass, arpeggios and drums"),
    "music_menu": (music_menu, "menu music: 64 s, calm, C major, 90 beats a minute, pads, soft drums"),
    "music_boss": (music_boss, "boss music: 64 s, driving, E minor, 150 beats a minute, saw bass"),
}
