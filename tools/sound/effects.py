"""Recipes for every Fetch Quest sound effect, rendered with our own synth.py.

Each recipe returns a mono float signal; render_all() normalises it to about
-1 dBFS, writes a 16-bit WAV and encodes content/sound/NAME.ogg with oggenc.
"""

import math
import os
import subprocess
import sys

import synth as s
from synth import midi_hz as hz

sys.path.insert(0, os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
import digests  # noqa: E402

PEAK_DB = -1.0
# The encoded file may land a little above PEAK_DB; beyond this it is turned down.
MAX_DECODED_DB = -0.7


# ---------------------------------------------------------------- shared pieces

def blip(kind, freq, dur, duty=0.5, curve=2.5, attack=0.002):
    return s.apply(s.osc(kind, freq, dur, duty), s.perc(dur, attack, curve))


def bell(freq, dur, ratio=3.5, index=2.0, decay=6.0):
    """Inharmonic FM ratio gives the glassy "ting" pickups are known by."""
    tone = s.fm(freq, ratio, index, dur, index_decay=decay)
    return s.apply(tone, s.exp_decay(dur, decay * 0.8))


def thud(f0, f1, dur, rate=18.0):
    body = s.sine(s.sweep_exp(f0, f1, dur * 0.6), dur)
    return s.apply(body, s.exp_decay(dur, rate))


def noise_burst(dur, cutoff, rate=30.0):
    return s.apply(s.lowpass2(s.noise(dur), cutoff), s.exp_decay(dur, rate))


def note_seq(notes, step, kind="square", duty=0.5, tail=0.0, curve=2.0, gain=1.0):
    """Plays notes (MIDI numbers, None for a rest) one after another; the last rings for tail."""
    parts = []
    for i, n in enumerate(notes):
        if n is None:
            continue
        dur = step + (tail if i == len(notes) - 1 else 0.0)
        tone = s.osc(kind, hz(n), dur, duty)
        parts.append((s.apply(tone, s.adsr(dur, 0.004, dur * 0.5, 0.5, dur * 0.4, curve)), i * step, gain))
    return s.mix(*parts)


# ---------------------------------------------------------------- movement

def jump():
    d = 0.18
    f = s.sweep_exp(280, 760, 0.14)
    lead = s.apply(s.osc("square", f, d, duty=0.25), s.adsr(d, 0.003, 0.06, 0.6, 0.08))
    body = s.apply(s.triangle(f, d), s.adsr(d, 0.003, 0.05, 0.7, 0.08))
    return s.mix((lead, 0, 0.45), (body, 0, 0.7))


def double_jump():
    d1, d2 = 0.11, 0.17
    a = s.apply(s.osc("square", s.sweep_exp(420, 900, 0.09), d1, 0.25), s.perc(d1, 0.002, 1.5))
    b = s.apply(s.osc("square", s.sweep_exp(620, 1500, 0.12), d2, 0.25), s.adsr(d2, 0.002, 0.05, 0.5, 0.1))
    tb = s.apply(s.triangle(s.sweep_exp(620, 1500, 0.12), d2), s.adsr(d2, 0.002, 0.05, 0.6, 0.1))
    sparkle = bell(hz(96), 0.12, ratio=2.0, index=1.0, decay=25)
    return s.mix((a, 0, 0.45), (b, 0.08, 0.4), (tb, 0.08, 0.5), (sparkle, 0.14, 0.25))


def land():
    d = 0.14
    boom = thud(150, 55, d, rate=28)
    dust = noise_burst(d, 900, rate=40)
    return s.mix((boom, 0, 1.0), (dust, 0, 0.5))


def spring():
    d = 0.5
    # A pitch rise plus a fast wobble that slows down is the cartoon "boing".
    base = s.sweep_exp(180, 520, 0.18)

    def f(t):
        wob = 0.18 * math.exp(-5.0 * t) * math.sin(2 * math.pi * 22.0 * t)
        return base(t) * (1.0 + wob)
    tone = s.mix((s.sine(f, d), 0, 0.8), (s.triangle(f, d), 0, 0.4))
    env = s.adsr(d, 0.003, 0.12, 0.5, 0.3)
    return s.apply(tone, env)


def splash():
    d = 0.6
    wash = s.bandpass(s.noise(d), s.sweep_exp(3200, 450, 0.5), q=1.2)
    wash = s.apply(wash, s.adsr(d, 0.005, 0.12, 0.35, 0.4))
    parts = [(wash, 0, 1.0), (noise_burst(0.1, 5000, 40), 0, 0.4)]
    # Bubbles: short upward sine blips scattered after the impact.
    for i in range(7):
        st = 0.06 + s._rng.random() * 0.4
        f0 = 500 + s._rng.random() * 700
        bd = 0.04 + s._rng.random() * 0.03
        bub = s.apply(s.sine(s.sweep_exp(f0, f0 * 1.8, bd), bd), s.perc(bd, 0.002, 2.0))
        parts.append((bub, st, 0.35))
    return s.mix(*parts)


# ---------------------------------------------------------------- pickups

def coin():
    a = blip("square", hz(83), 0.07, duty=0.5, curve=0.6)
    b = s.apply(s.osc("square", hz(88), 0.28, 0.5), s.adsr(0.28, 0.002, 0.05, 0.6, 0.22))
    sb = s.apply(s.sine(hz(88), 0.28), s.adsr(0.28, 0.002, 0.05, 0.6, 0.22))
    return s.mix((a, 0, 0.4), (b, 0.065, 0.35), (sb, 0.065, 0.5))


def bigcoin():
    notes = [84, 88, 91, 96]
    seq = note_seq(notes, 0.06, "square", 0.5, tail=0.26, gain=0.35)
    tri = note_seq(notes, 0.06, "triangle", tail=0.26, gain=0.5)
    shine = bell(hz(100), 0.35, ratio=2.0, index=1.5, decay=9)
    return s.mix(seq, tri, (shine, 0.18, 0.3))


def bone_pickup():
    notes = [79, 83, 86]
    wood = []
    for i, n in enumerate(notes):
        # Marimba-ish pluck: sine + quieter 4th harmonic, fast decay.
        d = 0.16 if i < 2 else 0.22
        tone = s.mix((s.sine(hz(n), d), 0, 1.0), (s.sine(hz(n) * 4.0, d), 0, 0.25))
        wood.append((s.apply(tone, s.exp_decay(d, 18)), i * 0.055, 0.8))
    sq = note_seq(notes, 0.055, "square", 0.25, tail=0.12, gain=0.2)
    return s.mix(*wood, sq)


def life_pickup():
    notes = [72, 76, 79, 84, 88]
    parts = []
    for i, n in enumerate(notes):
        d = 0.6 - i * 0.07
        parts.append((bell(hz(n), d, ratio=1.0, index=1.2, decay=5), i * 0.07, 0.55))
    lead = note_seq(notes, 0.07, "triangle", tail=0.25, gain=0.45)
    return s.pad_to(s.mix(*parts, lead), 0.6)


def magnet():
    d = 0.5
    base = s.sweep_exp(220, 880, 0.45)
    f = s.with_vibrato(base, 18.0, 0.06)
    hum = s.fm(f, 2.0, 1.2, d)
    env = s.adsr(d, 0.04, 0.1, 0.8, 0.15)
    buzz = s.apply(s.lowpass(s.osc("saw", f, d), 2500), env)
    return s.mix((s.apply(hum, env), 0, 0.7), (buzz, 0, 0.3))


def key():
    parts = []
    for i, (n, st) in enumerate([(96, 0.0), (91, 0.06), (100, 0.12), (103, 0.2)]):
        parts.append((bell(hz(n), 0.3, ratio=3.46, index=1.8, decay=10), st, 0.5))
    return s.pad_to(s.mix(*parts), 0.5)


def star():
    d = 0.55
    ting = bell(hz(88), d, ratio=2.0, index=2.0, decay=5)
    high = bell(hz(95), d, ratio=3.0, index=1.0, decay=7)
    rise = s.apply(s.sine(s.sweep_exp(hz(76), hz(88), 0.06), 0.08), s.perc(0.08, 0.002, 1.0))
    return s.pad_to(s.mix((rise, 0, 0.4), (ting, 0.05, 0.7), (high, 0.09, 0.35)), d)


def star_fail():
    d = 0.35
    tone = s.lowpass(s.osc("triangle", s.sweep_exp(300, 170, 0.3), d), 1200)
    env = s.adsr(d, 0.005, 0.1, 0.6, 0.2)
    return s.mix((s.apply(tone, env), 0, 1.0), (thud(120, 60, 0.2), 0, 0.5))


# ---------------------------------------------------------------- combat

def bone_throw():
    d = 0.24
    center = s.sweep_exp(700, 2600, 0.2)
    whoosh = s.apply(s.bandpass(s.noise(d), center, q=3.0), s.adsr(d, 0.04, 0.05, 0.8, 0.14))
    # A faint tremolo reads as the bone spinning through the air.
    spin = [math.sin(2 * math.pi * 28 * i / s.SR) * 0.35 + 0.65 for i in range(len(whoosh))]
    tick = s.apply(s.triangle(s.sweep_exp(500, 900, 0.05), 0.05), s.perc(0.05))
    return s.mix((s.apply(whoosh, spin), 0, 1.0), (tick, 0, 0.35))


def hit():
    d = 0.34
    f = s.with_vibrato(s.sweep_exp(720, 240, 0.3), 30.0, 0.05)
    ouch = s.apply(s.osc("square", f, d, 0.4), s.adsr(d, 0.003, 0.08, 0.6, 0.2))
    crunch = noise_burst(0.1, 3000, 35)
    return s.mix((ouch, 0, 0.5), (crunch, 0, 0.6), (thud(200, 80, 0.12), 0, 0.6))


def enemy_hurt():
    d = 0.15
    bonk = s.apply(s.osc("square", s.sweep_exp(950, 480, 0.12), d, 0.3), s.perc(d, 0.002, 1.8))
    return s.mix((bonk, 0, 0.6), (noise_burst(0.05, 4000, 60), 0, 0.4), (thud(300, 150, 0.1), 0, 0.5))


def enemy_die():
    d = 0.45
    f = s.sweep_exp(900, 90, 0.4)
    fall = s.apply(s.lowpass(s.osc("saw", f, d), s.sweep_exp(5000, 600, 0.4)), s.adsr(d, 0.003, 0.1, 0.6, 0.3))
    puff = s.apply(s.bandpass(s.noise(d), s.sweep_exp(2500, 400, 0.4), 1.0), s.adsr(d, 0.08, 0.1, 0.4, 0.25))
    return s.mix((fall, 0, 0.55), (puff, 0.05, 0.7))


def stomp():
    d = 0.22
    squish = thud(260, 55, d, rate=20)
    boink = s.apply(s.triangle(s.sweep_exp(520, 300, 0.1), 0.12), s.perc(0.12, 0.002, 2.0))
    return s.mix((squish, 0, 1.0), (boink, 0.01, 0.5), (noise_burst(0.06, 1500, 50), 0, 0.5))


def boss_roar():
    d = 0.6
    f = s.with_vibrato(s.sweep_lin(95, 70, d), 11.0, 0.08)
    growl = s.fm(f, 0.5, 3.0, d)
    saw = s.lowpass(s.osc("saw", f, d), 1400)
    breath = s.bandpass(s.noise(d), s.sweep_exp(900, 500, d), 1.5)
    body = s.mix((growl, 0, 0.5), (saw, 0, 0.6), (breath, 0, 0.7))
    body = s.drive(body, 2.5)
    return s.apply(body, s.adsr(d, 0.06, 0.15, 0.8, 0.25, curve=1.5))


def boss_shot():
    d = 0.3
    zap = s.apply(s.osc("square", s.sweep_exp(1400, 180, 0.25), d, 0.3), s.adsr(d, 0.002, 0.06, 0.5, 0.2))
    fizz = s.apply(s.highpass(s.noise(d), 2000), s.exp_decay(d, 14))
    return s.mix((zap, 0, 0.55), (fizz, 0, 0.3), (thud(160, 60, 0.15), 0, 0.5))


def arrow():
    d = 0.3
    # Bowstring twang: plucked triangle that bends slightly down.
    twang = s.apply(s.triangle(s.sweep_exp(240, 200, 0.08), 0.18), s.exp_decay(0.18, 22))
    whoosh = s.apply(s.bandpass(s.noise(d), s.sweep_exp(3500, 1500, 0.25), 4.0), s.adsr(d, 0.03, 0.05, 0.7, 0.2))
    return s.mix((twang, 0, 0.8), (whoosh, 0.03, 0.7))


def arrow_hit():
    d = 0.3
    # The point biting into wood or earth, and the shaft quivering after it.
    knock = thud(420, 140, 0.1, rate=40)
    crack = noise_burst(0.04, 3500, 70)
    quiver = s.apply(s.triangle(s.with_vibrato(s.const(95), 28, 0.12), d), s.exp_decay(d, 14))
    return s.mix((knock, 0, 0.9), (crack, 0, 0.5), (quiver, 0.02, 0.45))


def bee_buzz():
    # A seamless one-second loop: every rate below fits a whole number of times into the second,
    # and the filters have settled because the second second of a two-second render is kept.
    d = 2.0
    pitch = s.with_vibrato(s.const(180), 6, 0.03)
    body = s.mix((s.saw(pitch, d), 0, 0.6), (s.square(s.with_vibrato(s.const(360), 6, 0.03), d, 0.3), 0, 0.25))
    body = s.lowpass2(body, 1800)
    n = len(body)
    wings = [0.75 + 0.25 * math.sin(s.TWO_PI * 30 * i / s.SR) for i in range(n)]
    body = [a * b for a, b in zip(body, wings)]
    return body[n // 2:]


def fish_leap():
    d = 0.4
    # Breaking the surface on the way up: a rising wash and a few bubbles.
    wash = s.bandpass(s.noise(d), s.sweep_exp(700, 2800, 0.3), q=1.4)
    wash = s.apply(wash, s.adsr(d, 0.01, 0.1, 0.4, 0.25))
    parts = [(wash, 0, 1.0)]
    for i in range(4):
        st = 0.04 + s._rng.random() * 0.25
        f0 = 700 + s._rng.random() * 600
        bd = 0.035 + s._rng.random() * 0.02
        parts.append((s.apply(s.sine(s.sweep_exp(f0, f0 * 1.7, bd), bd), s.perc(bd, 0.002, 2.0)), st, 0.3))
    return s.mix(*parts)


def fish_dive():
    d = 0.45
    # Falling back in: a plop, then the water closing over the fish.
    plop = s.apply(s.sine(s.sweep_exp(950, 280, 0.1), 0.14), s.exp_decay(0.14, 22))
    wash = s.bandpass(s.noise(d), s.sweep_exp(2600, 380, 0.35), q=1.2)
    wash = s.apply(wash, s.adsr(d, 0.005, 0.1, 0.35, 0.3))
    return s.mix((plop, 0, 0.9), (wash, 0.02, 0.8))


def bomb():
    d = 0.6
    blast = s.apply(s.lowpass2(s.noise(d), s.sweep_exp(5000, 180, 0.5)), s.exp_decay(d, 6, 0.002))
    boom = thud(90, 32, d, rate=6)
    crack = noise_burst(0.04, 8000, 80)
    body = s.drive(s.mix((blast, 0, 1.2), (boom, 0, 1.0), (crack, 0, 0.6)), 1.8)
    return body


def crate_break():
    d = 0.4
    parts = [(noise_burst(0.12, 2200, 25), 0, 0.7), (thud(180, 90, 0.12), 0, 0.6)]
    # Splinters: a few resonant wooden knocks at random pitches.
    for i in range(6):
        st = i * 0.035 + s._rng.random() * 0.02
        f0 = 350 + s._rng.random() * 650
        kd = 0.08
        knock = s.apply(s.bandpass(s.noise(kd), f0, q=8.0), s.exp_decay(kd, 45))
        parts.append((knock, st, 1.4 - i * 0.15))
    parts.append((s.apply(s.crackle(d, 0.02), s.exp_decay(d, 8)), 0.02, 0.5))
    return s.pad_to(s.mix(*parts), d)


# ---------------------------------------------------------------- world objects

def checkpoint():
    a = bell(hz(84), 0.35, ratio=1.0, index=1.5, decay=5)
    b = bell(hz(91), 0.45, ratio=1.0, index=1.5, decay=4)
    tri_a = s.apply(s.triangle(hz(76), 0.3), s.exp_decay(0.3, 8))
    tri_b = s.apply(s.triangle(hz(84), 0.4), s.exp_decay(0.4, 6))
    return s.pad_to(s.mix((a, 0, 0.5), (tri_a, 0, 0.4), (b, 0.14, 0.5), (tri_b, 0.14, 0.4)), 0.6)


def lever():
    click1 = s.apply(s.bandpass(s.noise(0.03), 2200, 6.0), s.exp_decay(0.03, 120))
    click2 = s.apply(s.bandpass(s.noise(0.04), 900, 5.0), s.exp_decay(0.04, 90))
    clunk = thud(220, 110, 0.12, rate=30)
    return s.pad_to(s.mix((click1, 0, 1.0), (clunk, 0.07, 0.7), (click2, 0.07, 0.9)), 0.25)


def door_open():
    d = 0.6
    rumble = s.apply(s.lowpass2(s.noise(d), 400), s.adsr(d, 0.1, 0.1, 0.8, 0.2))
    creak_f = s.with_vibrato(s.sweep_lin(180, 260, d), 7.0, 0.05)
    creak = s.apply(s.bandpass(s.osc("saw", creak_f, d), 900, 3.0), s.adsr(d, 0.08, 0.1, 0.6, 0.25))
    stop = thud(140, 60, 0.12, rate=25)
    return s.pad_to(s.mix((rumble, 0, 0.8), (creak, 0, 0.8), (stop, 0.47, 0.8)), d)


# ---------------------------------------------------------------- UI

def button_click():
    d = 0.06
    tick = s.apply(s.sine(s.sweep_exp(2000, 1400, 0.03), d), s.exp_decay(d, 70))
    snap = s.apply(s.highpass(s.noise(0.01), 3000), s.exp_decay(0.01, 300))
    return s.pad_to(s.mix((tick, 0, 0.8), (snap, 0, 0.4)), d)


def countdown_tick():
    d = 0.12
    tone = s.mix((s.sine(hz(81), d), 0, 1.0), (s.sine(hz(93), d), 0, 0.2))
    wood = s.apply(s.bandpass(s.noise(0.02), 1800, 5.0), s.exp_decay(0.02, 150))
    return s.mix((s.apply(tone, s.exp_decay(d, 30)), 0, 0.8), (wood, 0, 0.5))


def go_chord(d=0.5):
    parts = []
    for n in (72, 76, 79, 84):
        env = s.adsr(d, 0.004, 0.08, 0.7, d * 0.5)
        parts.append((s.apply(s.osc("square", hz(n), d, 0.5), env), 0, 0.18))
        parts.append((s.apply(s.osc("saw", hz(n) * 1.004, d), env), 0, 0.12))
    parts.append((s.apply(s.triangle(hz(48), d), s.adsr(d, 0.004, 0.1, 0.7, d * 0.4)), 0, 0.5))
    parts.append((noise_burst(0.08, 6000, 40), 0, 0.3))
    return s.mix(*parts)


def countdown_go():
    return go_chord(0.5)


def countdown():
    """The level-start countdown: a tick for each of the numbers 5 to 1 (shown 2/3 s apart) and
    "go" when play starts, 3.33 s after the countdown begins. The sound starts 0.2 s after the
    countdown, so every beat is placed 0.2 s early; a silent tail of 1.5 s follows, because the
    sound's object switches itself off 1.5 s before the clip ends."""
    t = countdown_tick()
    step = 1.0 / 1.5
    beats = [max(0.0, k * step - 0.2) for k in range(5)]
    go_at = 5 * step - 0.2
    return s.pad_to(s.mix(*[(t, b, 1.0) for b in beats], (go_chord(0.3), go_at, 1.0)), go_at + 0.35 + 1.5)


def purchase():
    ch = s.apply(s.highpass(s.noise(0.08), 2500), s.exp_decay(0.08, 40))
    a = bell(hz(88), 0.25, ratio=3.0, index=1.5, decay=9)
    b = bell(hz(95), 0.4, ratio=3.0, index=1.5, decay=7)
    return s.pad_to(s.mix((ch, 0, 0.5), (a, 0.04, 0.5), (b, 0.12, 0.5)), 0.5)


def denied():
    parts = []
    for i in range(2):
        d = 0.11
        buzz = s.apply(s.lowpass(s.osc("square", 165, d, 0.5), 2000), s.adsr(d, 0.003, 0.02, 0.9, 0.02))
        saw = s.apply(s.lowpass(s.osc("saw", 171, d), 1500), s.adsr(d, 0.003, 0.02, 0.9, 0.02))
        parts += [(buzz, i * 0.15, 0.5), (saw, i * 0.15, 0.4)]
    return s.pad_to(s.mix(*parts), 0.3)


# ---------------------------------------------------------------- the dogs' barks

def _woof(f0, f1, dur, formant, rough=0.25):
    """One bark: a buzzy voice gliding from f0 to f1 through a mouth-like band, with a breathy onset."""
    voice = s.osc("saw", s.sweep_exp(f0, f1, dur), dur)
    voice = s.mix((s.bandpass(voice, formant, 1.6), 0, 1.0), (s.lowpass(voice, formant * 0.6), 0, 0.6))
    breath = s.apply(s.bandpass(s.noise(dur), formant * 1.3, 1.2), s.exp_decay(dur, 30))
    env = s.adsr(dur, 0.008, dur * 0.35, 0.55, dur * 0.5, 2.5)
    return s.apply(s.mix((voice, 0, 1.0), (breath, 0, rough)), env)


def bark_dog1():
    """The terrier: two high, quick yips."""
    return s.pad_to(s.mix((_woof(720, 980, 0.09, 1900), 0, 0.9), (_woof(760, 1040, 0.1, 2000), 0.14, 0.9)), 0.35)


def bark_dog2():
    """The collie: one round mid woof that drops at the end."""
    return s.pad_to(_woof(420, 300, 0.22, 1200, rough=0.35), 0.35)


def bark_dog3():
    """The husky: a short rising-and-falling "awoo"."""
    up = _woof(380, 560, 0.16, 1000, rough=0.15)
    down = _woof(560, 420, 0.22, 950, rough=0.1)
    return s.pad_to(s.mix((up, 0, 0.9), (down, 0.15, 0.9)), 0.5)


# ---------------------------------------------------------------- jingles

def level_complete():
    """Bright fanfare, about 2 s: pickup triplet, a held tonic chord with vibrato."""
    beat = 0.15
    lead_notes = [(67, 0, 1), (72, 1, 1), (76, 2, 1), (79, 3, 2), (76, 5, 1), (79, 6, 1), (84, 7, 6)]
    parts = []
    for n, st, ln in lead_notes:
        dur = ln * beat + (0.25 if ln == 6 else 0.02)
        f = s.with_vibrato(s.const(hz(n)), 5.5, 0.008) if ln == 6 else hz(n)
        env = s.adsr(dur, 0.005, 0.06, 0.7, min(0.4, dur * 0.5))
        parts.append((s.apply(s.osc("square", f, dur, 0.5), env), st * beat, 0.22))
        parts.append((s.apply(s.osc("saw", f, dur), env), st * beat, 0.12))
    # Harmony under the final note: a C major chord in triangles.
    hold = 6 * beat + 0.25
    for n in (64, 67, 72):
        env = s.adsr(hold, 0.01, 0.1, 0.7, 0.4)
        parts.append((s.apply(s.triangle(hz(n), hold), env), 7 * beat, 0.25))
    for n, st in [(48, 0), (55, 3), (48, 7)]:
        dur = 3 * beat if st < 7 else hold
        parts.append((s.apply(s.triangle(hz(n), dur), s.adsr(dur, 0.005, 0.1, 0.7, 0.2)), st * beat, 0.45))
    for st in (3, 7):
        parts.append((noise_burst(0.25, 7000, 10), st * beat, 0.25))
    return s.pad_to(s.mix(*parts), 2.0)


def game_over():
    """Sad "wah wah wah waah" in a muted brass-like tone, about 2 s."""
    parts = []
    notes = [(58, 0.0, 0.36), (57, 0.4, 0.36), (56, 0.8, 0.36), (55, 1.2, 0.8)]
    for n, st, dur in notes:
        f = hz(n)
        if dur > 0.5:
            f = s.with_vibrato(s.const(hz(n)), 5.0, 0.02)
        tone = s.osc("saw", f, dur)
        # Closing the filter per note gives the "wah" of a plunger mute.
        tone = s.lowpass(tone, s.sweep_exp(2200, 500, dur))
        env = s.adsr(dur, 0.03, 0.1, 0.8, min(0.3, dur * 0.5), curve=1.5)
        parts.append((s.apply(tone, env), st, 0.7))
        low = (lambda t, f=f: f(t) * 0.5) if callable(f) else hz(n - 12)
        parts.append((s.apply(s.triangle(low, dur), env), st, 0.4))
    return s.pad_to(s.mix(*parts), 2.0)


EFFECTS = {
    "jump": jump,
    "double_jump": double_jump,
    "land": land,
    "coin": coin,
    "bigcoin": bigcoin,
    "bone_pickup": bone_pickup,
    "life_pickup": life_pickup,
    "magnet": magnet,
    "bone_throw": bone_throw,
    "hit": hit,
    "crate_break": crate_break,
    "spring": spring,
    "splash": splash,
    "checkpoint": checkpoint,
    "key": key,
    "enemy_hurt": enemy_hurt,
    "enemy_die": enemy_die,
    "stomp": stomp,
    "boss_roar": boss_roar,
    "boss_shot": boss_shot,
    "arrow": arrow,
    "arrow_hit": arrow_hit,
    "bee_buzz": bee_buzz,
    "fish_leap": fish_leap,
    "fish_dive": fish_dive,
    "bomb": bomb,
    "lever": lever,
    "door_open": door_open,
    "button_click": button_click,
    "star": star,
    "star_fail": star_fail,
    "level_complete": level_complete,
    "game_over": game_over,
    "countdown_tick": countdown_tick,
    "countdown_go": countdown_go,
    "purchase": purchase,
    "denied": denied,
    "bark_dog1": bark_dog1,
    "bark_dog2": bark_dog2,
    "bark_dog3": bark_dog3,
    "countdown": countdown,
}


# Effects that play as seamless loops.
LOOPS = {"bee_buzz"}


WHAT = {
    "jump": "rising square chirp", "double_jump": "two higher chirps and a sparkle",
    "land": "soft thud with a puff of dust", "coin": "two-note ping", "bigcoin": "fast rising arpeggio",
    "bone_pickup": "wooden three-note pluck", "life_pickup": "bell arpeggio up two octaves",
    "magnet": "wobbling rising hum", "bone_throw": "spinning whoosh", "hit": "falling wobbly ouch",
    "crate_break": "wood crunch and splinters", "spring": "boing", "splash": "water wash and bubbles",
    "checkpoint": "two-bell chime", "key": "metallic jingle", "enemy_hurt": "short bonk",
    "enemy_die": "falling poof", "stomp": "squish and boink", "boss_roar": "low growl",
    "boss_shot": "falling zap", "arrow": "bow twang and whistle", "arrow_hit": "arrow thunk and quiver",
    "bee_buzz": "bee wings buzzing (a seamless loop)", "fish_leap": "a fish breaking the surface",
    "fish_dive": "a fish plopping back in", "bomb": "explosion",
    "lever": "click-clunk", "door_open": "creaking slide and stop", "button_click": "UI click",
    "star": "glassy ting (a star in the level complete screen)", "star_fail": "dull bwomp (a star not earned)",
    "level_complete": "fanfare jingle", "game_over": "sad wah-wah jingle",
    "countdown_tick": "one countdown tick", "countdown_go": "the \"go\" chord",
    "purchase": "cash ching", "denied": "double buzz",
    "bark_dog1": "the terrier's two yips", "bark_dog2": "the collie's woof", "bark_dog3": "the husky's short awoo",
    "countdown": "level-start countdown: a tick for each number 5 to 1 and \"go\" as play starts, then 1.5 s of silence",
}


ENCODE_ARGS = ["oggenc", "-Q", "-q", "4"]


def readme_text(sound_dir):
    """The README for the effects in sound_dir (their lengths come from the encoded files)."""
    lines = [
        "# Fetch Quest sound effects",
        "",
        "Synthesised by our own generator (`tools/sound/synth.py`, recipes in `tools/sound/effects.py`),",
        "mono 44.1 kHz, Ogg Vorbis q4, peaks about -1 dBFS; the game's default effects volume is -10 dB.",
        "`python3 tools/sound/build_sound.py --effects-only` rebuilds them (the full command also",
        "rebuilds the music); `python3 tools/sound/check_sound.py` checks lengths and levels.",
        "`digests.txt` records the samples each file was encoded from; `tools/check_generated.py`,",
        "run by the tests, fails when a recipe changed without a rebuild.",
        "",
        "| file | sound | length (s) |",
        "| --- | --- | --- |",
    ]
    for name in EFFECTS:
        path = os.path.join(sound_dir, name + ".ogg")
        n = int(subprocess.run(["soxi", "-s", path], capture_output=True, text=True).stdout or 0)
        lines.append("| `%s.ogg` | %s | %.2f |" % (name, WHAT[name], n / s.SR))
    return "\n".join(lines) + "\n"


def write_readme(out_dir):
    with open(os.path.join(out_dir, "README.md"), "w") as f:
        f.write(readme_text(out_dir))


def serial(name):
    """A fixed Ogg stream serial per effect (oggenc picks a random one), so rebuilds are byte-identical."""
    return sum(ord(c) * 131 ** i for i, c in enumerate(name)) % 2147483647


def signal(name):
    """The effect's samples as they go to the encoder first: cleaned up and normalised."""
    # Seed per name, so editing one recipe never changes the noise of another.
    s.reseed(sum(ord(c) * (i + 1) for i, c in enumerate(name)))
    sig = EFFECTS[name]()
    # A loop must not dip at its seam.
    sig = s.remove_dc(sig) if name in LOOPS else s.fade_out(s.remove_dc(sig), 0.008)
    return s.normalise(sig, PEAK_DB)


def source_digest(name, sig=None):
    """The digest of what NAME.ogg is made from: its samples and how they are encoded."""
    if sig is None:
        sig = signal(name)
    return digests.source_digest(ENCODE_ARGS, serial(name), s.SR, PEAK_DB, MAX_DECODED_DB, s.pcm16(sig))


def render_one(name, out_dir, tmp_dir):
    sig = signal(name)
    digest = source_digest(name, sig)
    wav = os.path.join(tmp_dir, name + ".wav")
    ogg = os.path.join(out_dir, name + ".ogg")
    limit = 10.0 ** (MAX_DECODED_DB / 20.0)
    for _ in range(4):
        s.write_wav(wav, sig)
        subprocess.run(ENCODE_ARGS + ["-s", str(serial(name)), "-o", ogg, wav], check=True)
        # Vorbis rings on sharp transients, so the decoded peak can exceed the
        # WAV's; measure what the game will actually play and back off if needed.
        p = decoded_peak(ogg)
        if p <= limit:
            break
        sig = s.gain(sig, 10.0 ** (PEAK_DB / 20.0) / p)
    return ogg, digest


def decoded_peak(path):
    out = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True).stderr
    vals = {}
    for line in out.splitlines():
        if ":" in line:
            k, v = line.split(":", 1)
            vals[k.strip()] = v.strip()
    return max(abs(float(vals["Maximum amplitude"])), abs(float(vals["Minimum amplitude"])))


def render_all(out_dir, tmp_dir, names=None):
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(tmp_dir, exist_ok=True)
    names = names or list(EFFECTS)
    # Effects are independent, so render them on all cores: pure Python is slow per sample.
    from concurrent.futures import ProcessPoolExecutor
    with ProcessPoolExecutor() as pool:
        futures = [pool.submit(render_one, n, out_dir, tmp_dir) for n in names]
        done = [f.result() for f in futures]
    digests.record(out_dir, {os.path.basename(ogg): digest for ogg, digest in done})
    write_readme(out_dir)
    return [ogg for ogg, _ in done]
