#!/usr/bin/python3
"""Checks the built audio without speakers: names, lengths, peaks, silence and loop seams.

Usage: python3 tools/sound/check_sound.py   (exit status 1 if anything is wrong)
"""

import array
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import effects  # noqa: E402
import music  # noqa: E402
from themes import THEMES  # noqa: E402

SOUND_DIR = os.path.join(ROOT, "content", "sound")
MUSIC_DIR = os.path.join(ROOT, "content", "music")
JINGLES = {"level_complete", "game_over", "countdown"}
# Loops play on and on; a second is long enough not to be heard repeating.
LOOPS = {"bee_buzz"}

problems = []


def fail(msg):
    problems.append(msg)
    print("FAIL", msg)


def decode(path, start=None, count=None):
    """Decoded 16-bit samples (interleaved) of the whole file or a sample range."""
    args = ["sox", path, "-t", "s16", "-"]
    if start is not None:
        args += ["trim", "%ds" % start, "%ds" % count]
    raw = subprocess.run(args, check=True, capture_output=True).stdout
    a = array.array("h")
    a.frombytes(raw)
    return a


def seam_ratio(path, length, channels):
    """How big the jump from the last sample to the first is, against ordinary sample steps.

    A loop with a click shows a jump far above the music's usual step; about 1 means seamless.
    """
    n = 256
    end = decode(path, length - n, n)
    head = decode(path, 0, n)
    worst = 0.0
    for c in range(channels):
        e = end[c::channels]
        h = head[c::channels]
        steps = [abs(e[i + 1] - e[i]) for i in range(len(e) - 1)] + [abs(h[i + 1] - h[i]) for i in range(len(h) - 1)]
        typical = max(1.0, sorted(steps)[int(len(steps) * 0.9)])
        worst = max(worst, abs(h[0] - e[-1]) / typical)
    return worst


def check_effects():
    for name in effects.EFFECTS:
        path = os.path.join(SOUND_DIR, name + ".ogg")
        if not os.path.exists(path):
            fail("missing " + path)
            continue
        n = music.samples(path)
        secs = n / music.SR
        peak, rms = music.stat([path])
        lo, hi = (1.5, 5.2) if name in JINGLES else (0.5, 2.0) if name in LOOPS else (0.05, 0.6)
        if not lo <= secs <= hi + 1e-6:
            fail("%s: %.3f s, expected %.2f-%.2f s" % (name, secs, lo, hi))
        if music.db(peak) > -0.5:
            fail("%s: peak %.2f dBFS" % (name, music.db(peak)))
        if music.db(rms) < -40:
            fail("%s: nearly silent (rms %.1f dB)" % (name, music.db(rms)))
        print("sound %-15s %5.3f s  peak %6.2f dBFS  rms %6.2f dB" % (name, secs, music.db(peak), music.db(rms)))


def check_music():
    total = 0
    for t in THEMES:
        want = music.loop_samples(t)
        paths = [os.path.join(MUSIC_DIR, t.name, s + ".ogg") for s in music.STEMS]
        missing = [p for p in paths if not os.path.exists(p)]
        if missing:
            fail("missing " + ", ".join(missing))
            continue
        for p in paths:
            total += os.path.getsize(p)
            n = music.samples(p)
            info = subprocess.run(["soxi", p], capture_output=True, text=True).stdout
            if n != want:
                fail("%s: %d samples, wanted %d" % (p, n, want))
            if "Channels       : 2" not in info or "Sample Rate    : 44100" not in info:
                fail("%s: not stereo 44.1 kHz" % p)
            peak, rms = music.stat([p])
            seam = seam_ratio(p, n, 2)
            if music.db(rms) < music.SILENT_RMS_DB:
                fail("%s: silent" % p)
            if seam > 4.0:
                fail("%s: loop seam jump %.1fx the usual step" % (p, seam))
            print("music %-7s %-8s %8d samples  peak %6.2f dBFS  rms %6.2f dB  seam %.2f" % (
                t.name, os.path.basename(p)[:-4], n, music.db(peak), music.db(rms), seam))
        sum_peak, _ = music.stat(music.mix_args(paths))
        if music.db(sum_peak) > -0.3:
            fail("%s: stems summed peak at %.2f dBFS" % (t.name, music.db(sum_peak)))
        print("music %-7s all four summed: peak %.2f dBFS" % (t.name, music.db(sum_peak)))
    print("music total %.1f MB" % (total / 1e6))
    if total > 20e6:
        fail("music is %.1f MB, over 20 MB" % (total / 1e6))


if __name__ == "__main__":
    check_effects()
    check_music()
    if problems:
        print("%d problem(s)" % len(problems))
        sys.exit(1)
    print("all sound checks passed")
