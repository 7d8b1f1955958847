"""Composes Fetch Quest's music: turns each theme's chords and style choices into note lists.

A theme is a chord per bar plus a few style names. From those this module
writes four parts (drums, bass, harmony, melody) as lists of Note. The melody
is generated from a seeded random source, guided by the chords, a phrase
form (A A' B A'') and a contour, so it repeats like a tune does.
"""

import math
import random
from collections import namedtuple

# start and dur are in beats (quarter notes); channel is the MIDI channel index.
Note = namedtuple("Note", "start dur pitch vel channel")

NOTE_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "sus2": (0, 2, 7), "dim": (0, 3, 6),
    "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9), "add9": (0, 4, 7, 14),
}
SCALES = {
    "major": (0, 2, 4, 5, 7, 9, 11), "minor": (0, 2, 3, 5, 7, 8, 10),
    "dorian": (0, 2, 3, 5, 7, 9, 10), "mixolydian": (0, 2, 4, 5, 7, 9, 10),
}

# General MIDI percussion keys used by the drum patterns.
DRUM = {
    "kick": 36, "snare": 38, "rim": 37, "clap": 39, "hat": 42, "pedal": 44, "open": 46,
    "crash": 49, "ride": 51, "tam": 54, "cow": 56, "bongo_hi": 60, "bongo_lo": 61,
    "conga_mute": 62, "conga_hi": 63, "conga_lo": 64, "shaker": 70, "clave": 75,
    "wood_hi": 76, "wood_lo": 77, "tri": 81, "tri_mute": 80, "tom_lo": 45, "tom_mid": 47,
    "tom_hi": 50, "tom_floor": 41, "cabasa": 69, "esnare": 40,
}
DRUM_VEL = {"x": 112, "o": 88, "-": 58, ".": 0}


class Chord:
    def __init__(self, symbol):
        self.symbol = symbol
        name = symbol[0]
        rest = symbol[1:]
        acc = 0
        if rest[:1] == "#":
            acc, rest = 1, rest[1:]
        elif rest[:1] == "b":
            acc, rest = -1, rest[1:]
        self.root = (NOTE_PC[name] + acc) % 12
        self.intervals = QUALITIES[rest]
        self.pcs = [(self.root + i) % 12 for i in self.intervals]

    @property
    def triad(self):
        return self.pcs[:3]

    @property
    def fifth(self):
        return (self.root + self.intervals[2]) % 12


def pitches_in(pcs, lo, hi):
    return [p for p in range(lo, hi + 1) if p % 12 in pcs]


def nearest(pcs, target, lo, hi):
    cands = pitches_in(pcs, lo, hi)
    return min(cands, key=lambda p: (abs(p - target), p))


def bar_scale(key_pc, scale, chord):
    """Scale for one bar: the key's scale bent to agree with borrowed chord tones (B7 in E minor)."""
    pcs = {(key_pc + i) % 12 for i in SCALES[scale]}
    families = ({1, 2}, {3, 4}, {6, 7, 8}, {9, 10, 11})
    for iv in chord.intervals:
        c = (chord.root + iv) % 12
        if c in pcs:
            continue
        # A borrowed tone replaces its natural twin of the same degree: the major third
        # of A7 in D minor (C#) replaces C, not D.
        for fam in families:
            if iv % 12 in fam:
                for other in fam:
                    o = (chord.root + other) % 12
                    if o not in chord.pcs:
                        pcs.discard(o)
        pcs.add(c)
    return sorted(pcs)


def clashes(pc, chord):
    """Notes that grate over a chord when held: a semitone above a chord tone, or a tritone off the root."""
    return any((pc - c) % 12 == 1 for c in chord.pcs) or (pc - chord.root) % 12 == 6


def parse_pattern(text):
    """A bar as 16 characters, one per 16th: x accent, o normal, - ghost, . rest."""
    text = text.replace(" ", "").replace("|", "")
    assert len(text) == 16, text
    return [DRUM_VEL[c] for c in text]


class Theme:
    def __init__(self, name, bpm, key, scale, chords, form, seed, parts, drums,
                 melody_range, melody_density, bass_range=(33, 50), harmony_range=(52, 74),
                 swing=0.0, mix=None):
        self.name = name
        self.bpm = bpm
        self.key_pc = Chord(key).root
        self.scale = scale
        self.chords = [Chord(c) for c in chords.split()]
        self.bars = len(self.chords)
        self.form = form.split()
        self.seed = seed
        self.parts = parts
        self.drums = drums
        self.melody_range = melody_range
        self.melody_density = melody_density
        self.bass_range = bass_range
        self.harmony_range = harmony_range
        self.swing = swing
        self.mix = mix or {}
        assert len(self.form) * 4 == self.bars, (name, self.bars)

    @property
    def beats(self):
        return self.bars * 4


# ---------------------------------------------------------------- melody

# One bar of rhythm: (start, length) in 16ths. Grouped by how busy they feel.
RHYTHMS = {
    "calm": [
        [(0, 4), (4, 4), (8, 8)],
        [(0, 6), (6, 2), (8, 8)],
        [(0, 4), (4, 2), (6, 2), (8, 4), (12, 4)],
        [(0, 8), (8, 4), (12, 4)],
        [(2, 2), (4, 4), (8, 6), (14, 2)],
    ],
    "medium": [
        [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 4)],
        [(0, 3), (3, 3), (6, 2), (8, 4), (12, 2), (14, 2)],
        [(0, 4), (4, 2), (6, 2), (8, 6), (14, 2)],
        [(2, 2), (4, 2), (6, 4), (10, 2), (12, 4)],
        [(0, 2), (2, 2), (4, 2), (6, 2), (8, 4), (12, 4)],
        [(0, 6), (6, 2), (8, 2), (10, 2), (12, 4)],
    ],
    "busy": [
        [(0, 2), (2, 2), (4, 2), (6, 2), (8, 2), (10, 2), (12, 2), (14, 2)],
        [(0, 3), (3, 1), (4, 2), (6, 2), (8, 3), (11, 1), (12, 4)],
        [(0, 2), (2, 1), (3, 1), (4, 2), (6, 2), (8, 4), (12, 2), (14, 2)],
        [(0, 4), (4, 2), (6, 2), (8, 2), (10, 2), (12, 2), (14, 2)],
        [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 4)],
        [(2, 2), (4, 2), (6, 2), (8, 2), (10, 2), (12, 4)],
    ],
}
CADENCE_RHYTHMS = [
    [(0, 4), (4, 12)],
    [(0, 2), (2, 2), (4, 12)],
    [(0, 12)],
    [(0, 2), (2, 2), (4, 2), (6, 10)],
]


class MelodyWriter:
    def __init__(self, theme, rng):
        self.t = theme
        self.rng = rng
        self.lo, self.hi = theme.melody_range
        self.center = (self.lo + self.hi) // 2

    def phrase_rhythm(self, density):
        pool = RHYTHMS[density]
        a = self.rng.choice(pool)
        b = self.rng.choice(pool)
        # Bars 1 and 3 share a rhythm: that repetition is what makes it hummable.
        return [a, b, a, self.rng.choice(CADENCE_RHYTHMS)]

    def pitches(self, chords, rhythm, contour, start_pitch, cadence):
        out = []
        prev = start_pitch
        before = None
        total = sum(len(r) for r in rhythm)
        k = 0
        run = 0
        for bar, chord in enumerate(chords):
            scale = bar_scale(self.t.key_pc, self.t.scale, chord)
            for idx, (st, ln) in enumerate(rhythm[bar]):
                last = bar == len(chords) - 1 and idx == len(rhythm[bar]) - 1
                x = k / max(1, total - 1)
                target = self.center + contour(x) * (self.hi - self.lo) * 0.45
                strong = st in (0, 8) or ln >= 4
                if last:
                    want = {"root": [chord.root], "third": [chord.pcs[1]], "fifth": [chord.fifth]}[cadence]
                    p = nearest(want, (prev + target) / 2, self.lo, self.hi)
                else:
                    pool = chord.pcs if strong else scale
                    cands = pitches_in(pool, self.lo, self.hi)

                    def score(p):
                        leap = abs(p - prev)
                        s = abs(p - target) * 0.5 + leap * 0.7
                        if leap > 7:
                            s += 6
                        if clashes(p % 12, chord):
                            s += 4 if ln >= 2 else 1.5
                        if leap == 0:
                            s += 3.5 + run * 4
                        elif p == before and leap <= 2:
                            # Trills (E F E F) sound aimless; prefer going somewhere.
                            s += 1.5
                        return s + self.rng.random() * 2.5
                    p = min(cands, key=score)
                run = run + 1 if p == prev else 0
                out.append((bar, st, ln, p))
                before = prev
                prev = p
                k += 1
        return out

    def write(self, density_for):
        """Returns [(bar, start16, len16, pitch)] for the whole theme."""
        t = self.t
        contours = [
            lambda x: math.sin(math.pi * x) * 0.9 - 0.2,
            lambda x: 0.6 - x * 0.9,
            lambda x: -0.4 + x * 0.8,
            lambda x: 0.5 * math.sin(2 * math.pi * x) + 0.1,
        ]
        material = {}
        notes = []
        prev = self.center
        for sec, label in enumerate(t.form):
            letter = label.rstrip("'")
            primes = len(label) - len(letter)
            chords = t.chords[sec * 4:(sec + 1) * 4]
            if letter not in material:
                rhythm = self.phrase_rhythm(density_for(letter))
                contour = self.rng.choice(contours)
                phrase = self.pitches(chords, rhythm, contour, prev, "third")
                material[letter] = (rhythm, contour, phrase)
            else:
                rhythm, contour, phrase = material[letter]
                cadence = "root" if primes >= 2 else "fifth"
                # Keep the first three bars, write a new answer in the last one.
                new_rhythm = rhythm[:3] + [self.rng.choice(CADENCE_RHYTHMS)]
                fresh = self.pitches(chords, new_rhythm, contour, phrase[0][3], cadence)
                body = [n for n in phrase if n[0] < 3]
                first = [l.rstrip("'") for l in t.form].index(letter) * 4
                if [c.symbol for c in chords] != [c.symbol for c in t.chords[first:first + 4]]:
                    body = [(b, s, l, self.fit(p, chords[b], s in (0, 8) or l >= 4)) for b, s, l, p in body]
                phrase = body + [n for n in fresh if n[0] == 3]
            for b, s, l, p in phrase:
                notes.append((sec * 4 + b, s, l, p))
            prev = phrase[-1][3]
        return notes

    def fit(self, p, chord, strong):
        """Moves a repeated note onto new chords: chord tones where it is heard most."""
        pool = chord.pcs if strong else [
            pc for pc in bar_scale(self.t.key_pc, self.t.scale, chord) if not clashes(pc, chord)]
        return p if p % 12 in pool else nearest(pool, p, self.lo, self.hi)


# ---------------------------------------------------------------- accompaniment

def voicings(theme, lo, hi, size=3, spread=False):
    """Voice-led chord per bar: each chord moves as little as possible from the last."""
    out = []
    prev = None
    for chord in theme.chords:
        pcs = chord.pcs[:size]
        best = None
        for bottom in range(lo, lo + 12):
            if bottom % 12 not in pcs:
                continue
            # Close position: stack the chord's pitch classes upward from the bottom note.
            v = [bottom]
            for pc in pcs:
                if pc == bottom % 12:
                    continue
                p = bottom + 1
                while p % 12 != pc:
                    p += 1
                v.append(p)
            v.sort()
            if len(v) < size:
                v.append(v[0] + 12)
            if spread and len(v) >= 3:
                v[1] += 12
                v.sort()
            over = max(0, v[-1] - hi)
            if prev is None:
                cost = abs(sum(v) / len(v) - (lo + hi) / 2)
            else:
                cost = sum(min(abs(a - b) for b in prev) for a in v)
            cost += over * 4
            if best is None or cost < best[0]:
                best = (cost, v)
        out.append(best[1])
        prev = best[1]
    return out


def harmony_part(theme, style, ch, rng, vel=70, lo=None, hi=None):
    lo = lo or theme.harmony_range[0]
    hi = hi or theme.harmony_range[1]
    notes = []
    size = 4 if style in ("pad7", "arp16", "arp8") else 3
    vs = voicings(theme, lo, hi, size=size, spread=(style == "pad_open"))
    for bar, v in enumerate(vs):
        b0 = bar * 4
        last_bar = bar == theme.bars - 1

        def add(st16, ln16, pitches, vv=vel, roll=0.0):
            for i, p in enumerate(pitches):
                notes.append(Note(b0 + st16 / 4 + i * roll, ln16 / 4 - i * roll, p,
                                  max(1, min(127, vv + rng.randint(-5, 5))), ch))

        if style in ("pad", "pad7", "pad_open"):
            add(0, 16, v)
        elif style == "pad_half":
            add(0, 8, v)
            add(8, 8, v, vel - 8)
        elif style == "offbeat":
            for st in (2, 6, 10, 14):
                add(st, 1.6, v)
        elif style == "strum":
            pattern = [(0, 3, 1), (3, 3, -1), (6, 2, 1), (8, 2, -1), (10, 2, 1), (12, 2, -1), (14, 2, 1)]
            for st, ln, direction in pattern:
                ordered = v if direction > 0 else list(reversed(v))
                add(st, ln, ordered, vel if st % 4 == 0 else vel - 12, roll=0.02)
        elif style == "oompah":
            for st in (4, 12):
                add(st, 2.5, v)
        elif style == "comp":
            for st, ln in ((0, 3), (6, 2), (10, 2), (12, 3)):
                add(st, ln, v, vel if st in (0, 12) else vel - 10)
        elif style == "stabs":
            for st, ln in ((0, 2), (3, 1), (6, 2), (10, 2), (12, 1), (14, 2)):
                add(st, ln, v, vel + (10 if st == 0 else 0))
        elif style in ("arp8", "arp16", "arp_updown"):
            step = 1 if style == "arp16" else 2
            seq = v + [v[0] + 12]
            if style == "arp_updown":
                seq = v + [v[0] + 12] + list(reversed(v[1:]))
            for i, st in enumerate(range(0, 16, step)):
                p = seq[i % len(seq)]
                add(st, step * 1.5 if not last_bar or st < 14 else step, [p], vel if st % 4 == 0 else vel - 12)
        elif style == "ostinato":
            # Driving 16ths on the root and fifth: tension for the boss fight.
            root, fifth = v[0], v[0] + 7 if v[0] + 7 <= hi else v[0] - 5
            for st in range(16):
                p = root if st % 4 in (0, 1) else (fifth if st % 4 == 2 else root + 12)
                add(st, 0.9, [p], vel if st % 4 == 0 else vel - 15)
        else:
            raise ValueError(style)
    return clip_to_loop(notes, theme.beats)


def bass_part(theme, style, ch, rng, vel=96):
    lo, hi = theme.bass_range
    notes = []
    prev = (lo + hi) // 2
    for bar, chord in enumerate(theme.chords):
        b0 = bar * 4
        nxt = theme.chords[(bar + 1) % theme.bars]
        root = nearest([chord.root], prev if bar else lo + 5, lo, hi)
        fifth = nearest([chord.fifth], root + 7, root, root + 8)
        if fifth > hi:
            fifth -= 12
        third = nearest([chord.pcs[1]], root + 4, root, root + 5)
        next_root = nearest([nxt.root], root, lo, hi)
        approach = next_root - 1 if next_root > root else next_root + 1
        scale = bar_scale(theme.key_pc, theme.scale, chord)
        if approach % 12 not in scale:
            approach = next_root + (2 if next_root <= root else -2)
            if approach % 12 not in scale:
                approach = fifth

        def add(st16, ln16, p, v=vel):
            notes.append(Note(b0 + st16 / 4, ln16 / 4, p, max(1, min(127, v + rng.randint(-4, 4))), ch))

        if style == "root8":
            for st in range(0, 16, 2):
                p = root + 12 if st in (6, 14) and root + 12 <= hi + 7 else root
                add(st, 1.7, p, vel if st % 4 == 0 else vel - 12)
        elif style == "bounce":
            add(0, 3, root)
            add(3, 1, root, vel - 20)
            add(4, 2, fifth, vel - 8)
            add(6, 2, root + 12 if root + 12 <= hi + 7 else root, vel - 14)
            add(8, 3, root)
            add(11, 1, root, vel - 20)
            add(12, 2, fifth, vel - 8)
            add(14, 2, approach, vel - 10)
        elif style == "walk":
            for i, p in enumerate((root, third, fifth, approach)):
                add(i * 4, 3.5, p, vel if i == 0 else vel - 10)
        elif style == "calypso":
            add(0, 3, root)
            add(3, 3, root, vel - 15)
            add(6, 2, fifth, vel - 6)
            add(8, 3, root)
            add(11, 3, third, vel - 15)
            add(14, 2, approach, vel - 8)
        elif style == "march":
            add(0, 3.5, root)
            add(8, 3.5, fifth, vel - 8)
        elif style == "drive":
            for st in range(0, 16, 2):
                p = root
                if st == 14:
                    p = approach
                elif st in (6, 10):
                    p = root + 12 if root + 12 <= hi + 7 else root
                add(st, 1.5, p, vel if st % 4 == 0 else vel - 15)
        elif style == "syncop":
            for st, ln, p in ((0, 3, root), (3, 3, root), (6, 2, fifth), (10, 2, root), (12, 2, third), (14, 2, approach)):
                add(st, ln - 0.3, p, vel if st == 0 else vel - 12)
        else:
            raise ValueError(style)
        prev = root
    return clip_to_loop(notes, theme.beats)


def drum_part(theme, rng):
    """theme.drums: {'main': {inst: pattern}, 'alt': {...}, 'fill': {...}, 'crash_bars': [...]}."""
    groove = theme.drums
    notes = []
    for bar in range(theme.bars):
        b0 = bar * 4
        if bar % 4 == 3:
            pats = groove["fill"] if bar % 8 == 7 else groove.get("alt", groove["main"])
        else:
            pats = groove["main"]
        for inst, text in pats.items():
            for st, v in enumerate(parse_pattern(text)):
                if v:
                    swing = theme.swing * 0.25 if st % 2 == 1 else 0.0
                    notes.append(Note(b0 + st / 4 + swing, 0.25, DRUM[inst],
                                      max(1, min(127, v + rng.randint(-6, 6))), 9))
        if bar in groove.get("crash_bars", (0, 8)):
            notes.append(Note(b0, 1.0, DRUM[groove.get("crash", "crash")], 100, 9))
    return clip_to_loop(notes, theme.beats)


def melody_part(theme, ch, rng, vel=100, density_for=None, double=None):
    writer = MelodyWriter(theme, rng)
    # The B section answers the A tune with a different pace, so the loop has some contrast.
    contrast = {"calm": "medium", "medium": "busy", "busy": "medium"}
    density_for = density_for or (
        lambda letter: theme.melody_density if letter == "A" else contrast[theme.melody_density])
    raw = writer.write(density_for)
    notes = []
    for bar, st, ln, p in raw:
        start = bar * 4 + st / 4
        if theme.swing and st % 2 == 1:
            start += theme.swing * 0.25
        accent = 8 if st in (0, 8) else 0
        dur = ln / 4 * 0.92
        v = max(1, min(127, vel + accent + rng.randint(-6, 4)))
        notes.append(Note(start, dur, p, v, ch))
        if double:
            dch, shift, dv = double
            notes.append(Note(start, dur, p + shift, max(1, v + dv), dch))
    return clip_to_loop(notes, theme.beats)


def clip_to_loop(notes, beats):
    """No note may ring past the loop end: its tail is folded onto the start instead."""
    out = []
    for n in notes:
        if n.start >= beats:
            continue
        dur = min(n.dur, beats - n.start)
        out.append(n._replace(dur=dur))
    return out


def compose(theme):
    """Returns {stem: (notes, channel_setup)}; channel_setup maps channel to instrument settings."""
    stems = {}
    base = random.Random(theme.seed)
    for stem in ("drums", "bass", "harmony", "melody"):
        rng = random.Random(base.randint(0, 1 << 30))
        notes = []
        setup = {}
        for layer in theme.parts[stem]:
            kind = layer["kind"]
            ch = layer.get("channel", 9 if stem == "drums" else {"bass": 2, "harmony": 1, "melody": 0}[stem])
            setup[ch] = layer
            if kind == "drums":
                notes += drum_part(theme, rng)
            elif kind == "bass":
                notes += bass_part(theme, layer["style"], ch, rng, layer.get("vel", 96))
            elif kind == "harmony":
                notes += harmony_part(theme, layer["style"], ch, rng, layer.get("vel", 70),
                                      *layer.get("range", (None, None)))
            elif kind == "melody":
                double = layer.get("double")
                if double:
                    setup[double["channel"]] = double
                    double = (double["channel"], double["shift"], double.get("vel_offset", -20))
                notes += melody_part(theme, ch, random.Random(theme.seed * 7 + 1), layer.get("vel", 100),
                                     layer.get("density_for"), double)
        stems[stem] = (notes, setup)
    return stems
