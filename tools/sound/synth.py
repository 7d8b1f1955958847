"""Tiny stdlib-only synthesiser used to build Fetch Quest's sound effects.

Signals are plain Python lists of floats in -1..1 at 44.1 kHz mono. Every
building block returns a new list, so effects read as small recipes that
layer, envelope and mix these pieces.
"""

import math
import random
import struct
import wave

SR = 44100
TWO_PI = 2.0 * math.pi

# One generator for every noise source: the same build always gives the same bytes.
_rng = random.Random(20240611)


def reseed(seed):
    """Reset the noise generator so each effect is reproducible on its own."""
    _rng.seed(seed)


def n_samples(dur):
    return max(1, int(round(dur * SR)))


# ---------------------------------------------------------------- frequency curves

def const(value):
    return lambda t: value


def sweep_exp(f0, f1, dur):
    """Exponential glide: sounds even to the ear, unlike a linear one."""
    ratio = f1 / f0

    def f(t):
        x = min(max(t / dur, 0.0), 1.0)
        return f0 * ratio ** x
    return f


def sweep_lin(f0, f1, dur):
    def f(t):
        x = min(max(t / dur, 0.0), 1.0)
        return f0 + (f1 - f0) * x
    return f


def steps(freqs, step_dur):
    """Arpeggiator: hold each frequency for step_dur, the last one to the end."""
    def f(t):
        i = min(int(t / step_dur), len(freqs) - 1)
        return freqs[i]
    return f


def with_vibrato(freq_fn, rate, depth):
    """depth is a ratio (0.02 = +-2 %), which keeps vibrato musical at any pitch."""
    return lambda t: freq_fn(t) * (1.0 + depth * math.sin(TWO_PI * rate * t))


# ---------------------------------------------------------------- oscillators

def _shape(kind, phase, duty):
    p = phase - math.floor(phase)
    if kind == "sine":
        return math.sin(TWO_PI * p)
    if kind == "square":
        return 1.0 if p < duty else -1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    if kind == "triangle":
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    raise ValueError("unknown waveform " + kind)


def osc(kind, freq, dur, duty=0.5, phase=0.0):
    """freq is a number or a function of time; phase is accumulated so sweeps stay click-free."""
    fn = freq if callable(freq) else const(freq)
    n = n_samples(dur)
    out = [0.0] * n
    ph = phase
    for i in range(n):
        out[i] = _shape(kind, ph, duty)
        ph += fn(i / SR) / SR
    if kind in ("square", "saw"):
        # Raw square/saw edges alias harshly at high pitch; a gentle low-pass tames them.
        out = lowpass(out, 9000.0)
    return out


def sine(freq, dur):
    return osc("sine", freq, dur)


def square(freq, dur, duty=0.5):
    return osc("square", freq, dur, duty)


def saw(freq, dur):
    return osc("saw", freq, dur)


def triangle(freq, dur):
    return osc("triangle", freq, dur)


def fm(carrier, ratio, index, dur, index_decay=0.0):
    """Two-operator FM: cheap bells, metal and growls. index_decay makes it mellow over time."""
    fn = carrier if callable(carrier) else const(carrier)
    n = n_samples(dur)
    out = [0.0] * n
    pc = 0.0
    pm = 0.0
    for i in range(n):
        t = i / SR
        f = fn(t)
        idx = index * math.exp(-index_decay * t)
        out[i] = math.sin(TWO_PI * pc + idx * math.sin(TWO_PI * pm))
        pc += f / SR
        pm += f * ratio / SR
    return out


def noise(dur):
    n = n_samples(dur)
    return [_rng.uniform(-1.0, 1.0) for _ in range(n)]


def crackle(dur, density):
    """Sparse random clicks: wood splinters, gravel, fizz."""
    n = n_samples(dur)
    out = [0.0] * n
    for i in range(n):
        if _rng.random() < density:
            out[i] = _rng.uniform(-1.0, 1.0)
    return out


# ---------------------------------------------------------------- envelopes

def adsr(dur, attack, decay, sustain, release, curve=2.0):
    """Envelope of exactly dur seconds; release is the last part of dur.

    curve > 1 bends decay and release downward quickly, which reads as "punchy".
    """
    n = n_samples(dur)
    a = n_samples(attack) if attack > 0 else 0
    d = n_samples(decay) if decay > 0 else 0
    r = n_samples(release) if release > 0 else 0
    s_end = max(a + d, n - r)
    env = [0.0] * n
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            x = (i - a) / d
            v = sustain + (1.0 - sustain) * (1.0 - x) ** curve
        elif i < s_end:
            v = sustain
        else:
            x = (i - s_end) / max(1, n - s_end)
            v = sustain * (1.0 - x) ** curve
        env[i] = v
    return env


def perc(dur, attack=0.002, curve=3.0):
    """Hit-and-decay envelope for plucks, drums and clicks."""
    n = n_samples(dur)
    a = max(1, n_samples(attack))
    env = [0.0] * n
    for i in range(n):
        if i < a:
            env[i] = i / a
        else:
            x = (i - a) / max(1, n - a)
            env[i] = (1.0 - x) ** curve
    return env


def exp_decay(dur, rate, attack=0.001):
    n = n_samples(dur)
    a = max(1, n_samples(attack))
    return [min(1.0, i / a) * math.exp(-rate * i / SR) for i in range(n)]


def apply(sig, env):
    n = min(len(sig), len(env))
    return [sig[i] * env[i] for i in range(n)]


def fade_out(sig, dur=0.01):
    """Short ramp at the end so no effect ends on a click."""
    out = list(sig)
    k = min(len(out), n_samples(dur))
    for j in range(k):
        out[len(out) - 1 - j] *= j / k
    return out


# ---------------------------------------------------------------- filters

def lowpass(sig, cutoff):
    """One-pole low-pass; cutoff may be a function of time for filter sweeps."""
    fn = cutoff if callable(cutoff) else const(cutoff)
    out = [0.0] * len(sig)
    y = 0.0
    for i, x in enumerate(sig):
        c = min(fn(i / SR), SR * 0.45)
        a = 1.0 - math.exp(-TWO_PI * c / SR)
        y += a * (x - y)
        out[i] = y
    return out


def highpass(sig, cutoff):
    low = lowpass(sig, cutoff)
    return [sig[i] - low[i] for i in range(len(sig))]


def bandpass(sig, center, q=2.0):
    """State-variable band-pass: resonant enough for whooshes and water."""
    fn = center if callable(center) else const(center)
    out = [0.0] * len(sig)
    low = band = 0.0
    damp = 1.0 / q
    for i, x in enumerate(sig):
        f = 2.0 * math.sin(math.pi * min(fn(i / SR), SR * 0.2) / SR)
        high = x - low - damp * band
        band += f * high
        low += f * band
        out[i] = band
    return out


def lowpass2(sig, cutoff, passes=2):
    """Cascaded one-poles: steeper roll-off for thuds and rumbles."""
    for _ in range(passes):
        sig = lowpass(sig, cutoff)
    return sig


def bitcrush(sig, levels):
    """Coarse quantisation for a retro edge on UI sounds."""
    return [round(x * levels) / levels for x in sig]


def drive(sig, amount):
    """Soft saturation (tanh): adds grit to roars and explosions without hard clipping."""
    k = math.tanh(amount)
    return [math.tanh(amount * x) / k for x in sig]


def echo(sig, delay, feedback, repeats=3):
    d = n_samples(delay)
    out = list(sig) + [0.0] * (d * repeats)
    g = 1.0
    for r in range(1, repeats + 1):
        g *= feedback
        off = d * r
        for i, x in enumerate(sig):
            out[off + i] += x * g
    return out


# ---------------------------------------------------------------- mixing

def gain(sig, g):
    return [x * g for x in sig]


def mix(*parts):
    """parts: (signal, start_seconds, gain) tuples, or bare signals starting at 0."""
    norm = []
    for p in parts:
        if isinstance(p, tuple):
            sig, start, g = p if len(p) == 3 else (p[0], p[1], 1.0)
        else:
            sig, start, g = p, 0.0, 1.0
        norm.append((sig, n_samples(start) if start > 0 else 0, g))
    length = max(off + len(sig) for sig, off, _ in norm)
    out = [0.0] * length
    for sig, off, g in norm:
        for i, x in enumerate(sig):
            out[off + i] += x * g
    return out


def concat(*sigs):
    out = []
    for s in sigs:
        out.extend(s)
    return out


def silence(dur):
    return [0.0] * n_samples(dur)


def pad_to(sig, dur):
    n = n_samples(dur)
    return (list(sig) + [0.0] * n)[:n]


def remove_dc(sig):
    """A 20 Hz high-pass: noise and drive leave offsets that waste headroom."""
    return highpass(sig, 20.0)


def peak(sig):
    return max(abs(x) for x in sig) if sig else 0.0


def normalise(sig, peak_db=-1.0):
    p = peak(sig)
    if p == 0.0:
        return list(sig)
    target = 10.0 ** (peak_db / 20.0)
    return [x * target / p for x in sig]


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------- output

def pcm16(sig):
    """The signal as 16-bit little-endian samples; values are clamped so a bad recipe can never wrap around."""
    frames = bytearray()
    for x in sig:
        v = int(round(max(-1.0, min(1.0, x)) * 32767))
        frames += struct.pack("<h", v)
    return bytes(frames)


def write_wav(path, sig):
    """16-bit mono."""
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm16(sig))
