"""Builds Fetch Quest's music: writes each stem as MIDI, renders it with fluidsynth,
folds the release tail back onto the loop start, balances the four stems so their
sum never clips, and encodes content/music/THEME/STEM.ogg.
"""

import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import mido

import compose
from themes import THEMES, BY_NAME

sys.path.insert(0, os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
import digests  # noqa: E402

SR = 44100
TPB = 480
STEMS = ("drums", "bass", "harmony", "melody")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
# fluidsynth's master gain: loud enough to use the 16-bit range, low enough not to clip.
RENDER_GAIN = 0.45
# The four stems summed are scaled to this peak; the encoded sum is checked against LIMIT_DB.
MIX_PEAK_DB = -1.5
LIMIT_DB = -0.5
# Stem balance as RMS in dBFS before the whole mix is scaled: the tune on top, the
# accompaniment a little behind. Soundfont instruments differ a lot in level, so
# measuring beats guessing MIDI volumes. A theme may override with theme.mix.
STEM_RMS_DB = {"drums": -24.0, "bass": -23.0, "harmony": -25.0, "melody": -20.0}
# A stem quieter than this (RMS, dBFS) is treated as silent: something is wrong with it.
SILENT_RMS_DB = -50.0
# How the mixed stems become 16-bit PCM (-D: no dither, so a rebuild gives the same bytes) and Ogg Vorbis.
PCM_ARGS = ["-b", "16", "-D"]
ENCODE_ARGS = ["oggenc", "-Q", "-q", "3"]


def loop_samples(theme):
    return int(round(theme.beats * 60.0 / theme.bpm * SR))


# ---------------------------------------------------------------- MIDI

def write_midi(theme, stem, notes, setup, path):
    mid = mido.MidiFile(type=1, ticks_per_beat=TPB)
    loop_ticks = theme.beats * TPB

    meta = mido.MidiTrack()
    meta.append(mido.MetaMessage("track_name", name="%s %s" % (theme.name, stem), time=0))
    meta.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(theme.bpm), time=0))
    meta.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    meta.append(mido.MetaMessage("end_of_track", time=loop_ticks))
    mid.tracks.append(meta)

    events = []
    for ch, layer in sorted(setup.items()):
        events.append((0, -1, mido.Message("program_change", channel=ch, program=layer["program"])))
        for cc, key, default in ((7, "volume", 100), (10, "pan", 64), (91, "reverb", 40), (93, "chorus", 0)):
            events.append((0, -1, mido.Message("control_change", channel=ch, control=cc,
                                               value=int(layer.get(key, default)))))

    # Repeated pitches on one channel must not overlap, or a note-off would cut the next note.
    by_key = {}
    for n in notes:
        by_key.setdefault((n.channel, n.pitch), []).append(n)
    for (ch, pitch), group in by_key.items():
        group.sort(key=lambda n: n.start)
        for i, n in enumerate(group):
            on = int(round(n.start * TPB))
            off = int(round((n.start + n.dur) * TPB))
            if i + 1 < len(group):
                off = min(off, int(round(group[i + 1].start * TPB)))
            off = min(off, loop_ticks)
            if off <= on:
                continue
            events.append((on, 1, mido.Message("note_on", channel=ch, note=pitch, velocity=n.vel)))
            events.append((off, 0, mido.Message("note_off", channel=ch, note=pitch, velocity=0)))

    track = mido.MidiTrack()
    track.append(mido.MetaMessage("track_name", name=stem, time=0))
    now = 0
    for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
        track.append(msg.copy(time=tick - now))
        now = tick
    track.append(mido.MetaMessage("end_of_track", time=max(0, loop_ticks - now)))
    mid.tracks.append(track)
    mid.save(path)


# ---------------------------------------------------------------- audio helpers

def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def samples(path):
    return int(subprocess.run(["soxi", "-s", path], check=True, capture_output=True, text=True).stdout)


def stat(args):
    """Peak (linear) and RMS (linear) of a sox input, from `sox ... -n stat`."""
    out = subprocess.run(["sox"] + args + ["-n", "stat"], capture_output=True, text=True).stderr
    vals = {}
    for line in out.splitlines():
        if ":" in line:
            k, v = line.split(":", 1)
            vals[k.strip()] = v.strip()
    peak = max(abs(float(vals["Maximum amplitude"])), abs(float(vals["Minimum amplitude"])))
    return peak, float(vals["RMS     amplitude"])


def db(x):
    import math
    return 20.0 * math.log10(x) if x > 0 else -200.0


def serial(name):
    return sum(ord(c) * 131 ** i for i, c in enumerate(name)) % 2147483647


def mix_args(paths):
    args = ["-m"]
    for p in paths:
        args += ["-v", "1", p]
    return args


def render_stem(mid_path, tmp, length):
    """fluidsynth render, then cut at the loop length and add what rang past it to the start."""
    base = os.path.splitext(os.path.join(tmp, os.path.basename(mid_path)))[0]
    raw = base + "_raw.wav"
    run(["fluidsynth", "-ni", "-g", str(RENDER_GAIN), "-F", raw, "-r", str(SR), SOUNDFONT, mid_path])
    raw_peak, _ = stat([raw])
    if raw_peak >= 0.999:
        raise RuntimeError("%s clipped inside fluidsynth; lower RENDER_GAIN" % mid_path)
    n = samples(raw)
    body = base + "_body.wav"
    folded = base + "_loop.wav"
    f32 = ["-e", "floating-point", "-b", "32"]
    if n <= length:
        run(["sox", raw] + f32 + [folded, "pad", "0", "%ds" % (length - n)])
        return folded
    tail = base + "_tail.wav"
    run(["sox", raw] + f32 + [body, "trim", "0", "%ds" % length])
    run(["sox", raw] + f32 + [tail, "trim", "%ds" % length])
    if n - length >= length:
        raise RuntimeError("%s: release tail longer than the loop" % mid_path)
    run(["sox"] + mix_args([body, tail]) + f32 + [folded])
    got = samples(folded)
    if got != length:
        raise RuntimeError("%s: folded to %d samples, wanted %d" % (mid_path, got, length))
    return folded


# ---------------------------------------------------------------- build

def write_midis(theme, midi_dir):
    """Composes the theme and writes its four stems as MIDI files; returns {stem: path}."""
    stems = compose.compose(theme)
    mids = {}
    for stem in STEMS:
        notes, setup = stems[stem]
        if not notes:
            raise RuntimeError("%s %s has no notes" % (theme.name, stem))
        path = os.path.join(midi_dir, "%s_%s.mid" % (theme.name, stem))
        write_midi(theme, stem, notes, setup, path)
        mids[stem] = path
    return mids


def mix_targets(theme):
    targets = dict(STEM_RMS_DB)
    targets.update(getattr(theme, "mix", {}))
    return targets


def theme_digest(theme, mids):
    """The digest of what a theme's stems are rendered from: the four MIDI files and every render,
    mix and encoder setting. The stems are balanced against each other, so they share it."""
    midi = []
    for stem in STEMS:
        with open(mids[stem], "rb") as fh:
            midi.append(fh.read())
    return digests.source_digest(os.path.basename(SOUNDFONT), RENDER_GAIN, SR, loop_samples(theme), MIX_PEAK_DB, LIMIT_DB,
                                 sorted(mix_targets(theme).items()), PCM_ARGS, ENCODE_ARGS, theme.name, midi)


def build_theme(theme, midi_dir, music_dir, tmp):
    length = loop_samples(theme)
    mids = write_midis(theme, midi_dir)

    with ThreadPoolExecutor(max_workers=4) as pool:
        futs = {s: pool.submit(render_stem, mids[s], tmp, length) for s in STEMS}
        loops = {s: f.result() for s, f in futs.items()}

    out_dir = os.path.join(music_dir, theme.name)
    os.makedirs(out_dir, exist_ok=True)
    targets = mix_targets(theme)
    balance = {}
    for stem in STEMS:
        _, rms = stat([loops[stem]])
        balance[stem] = 10.0 ** ((targets[stem] - db(rms)) / 20.0)
    mix = ["-m"]
    for stem in STEMS:
        mix += ["-v", "%.6f" % balance[stem], loops[stem]]
    sum_peak, _ = stat(mix)
    g = 10.0 ** (MIX_PEAK_DB / 20.0) / sum_peak
    for attempt in range(4):
        oggs = {}

        def encode(stem):
            pcm = os.path.join(tmp, "%s_%s_16.wav" % (theme.name, stem))
            ogg = os.path.join(out_dir, stem + ".ogg")
            run(["sox", loops[stem]] + PCM_ARGS + [pcm, "vol", "%.6f" % (g * balance[stem])])
            # A fixed stream serial (oggenc picks a random one) keeps rebuilds byte-identical.
            run(ENCODE_ARGS + ["-s", str(serial("%s/%s" % (theme.name, stem))), "-o", ogg, pcm])
            return ogg
        with ThreadPoolExecutor(max_workers=4) as pool:
            oggs = dict(zip(STEMS, pool.map(encode, STEMS)))
        # Vorbis can add a little overshoot; check the sum the game will actually hear.
        decoded_peak, _ = stat(mix_args([oggs[s] for s in STEMS]))
        if db(decoded_peak) <= LIMIT_DB:
            break
        g *= 10.0 ** ((MIX_PEAK_DB - db(decoded_peak)) / 20.0)

    report = {"theme": theme.name, "bpm": theme.bpm, "bars": theme.bars, "samples": length,
              "sum_peak_db": db(decoded_peak), "stems": {}}
    for stem in STEMS:
        n = samples(oggs[stem])
        peak, rms = stat([oggs[stem]])
        if n != length:
            raise RuntimeError("%s/%s.ogg is %d samples, wanted %d" % (theme.name, stem, n, length))
        if db(rms) < SILENT_RMS_DB:
            raise RuntimeError("%s/%s.ogg is silent (RMS %.1f dB)" % (theme.name, stem, db(rms)))
        report["stems"][stem] = (db(peak), db(rms), os.path.getsize(oggs[stem]))
    digest = theme_digest(theme, mids)
    digests.record(music_dir, {"%s/%s.ogg" % (theme.name, stem): digest for stem in STEMS})
    return report


def print_report(r):
    print("%-7s %3d bpm %2d bars %8d samples (%.2f s)  sum peak %.2f dBFS" % (
        r["theme"], r["bpm"], r["bars"], r["samples"], r["samples"] / SR, r["sum_peak_db"]))
    for stem in STEMS:
        pk, rms, size = r["stems"][stem]
        print("    %-8s peak %6.2f dB  rms %6.2f dB  %4d KB" % (stem, pk, rms, size // 1024))


def readme_text():
    lines = [
        "# Fetch Quest music",
        "",
        "Each theme is a loop of four stems that play together and stay in sync: `drums`, `bass`,",
        "`harmony`, `melody` (`THEME/STEM.ogg`, Ogg Vorbis q3, stereo, 44.1 kHz). All four stems of a",
        "theme have exactly the same length in samples, and every stem loops seamlessly on its own:",
        "the reverb and release that ring past the loop end are folded back onto its start. Start all",
        "four at the same sample and loop them; any stem may be muted or faded on its own. The four",
        "summed stay below -0.5 dBFS, so they never clip at full volume; the game's default music",
        "volume is -10 dB.",
        "",
        "| theme | use | tempo (bpm) | bars (4/4) | length (samples) | length (s) |",
        "| --- | --- | --- | --- | --- | --- |",
    ]
    uses = {"menu": "world map and menus", "meadow": "world 1 levels", "forest": "world 2 levels",
            "beach": "world 3 levels", "caves": "world 4 levels", "castle": "world 5 levels",
            "boss": "both boss fights"}
    for t in THEMES:
        n = loop_samples(t)
        lines.append("| `%s` | %s | %d | %d | %d | %.3f |" % (t.name, uses.get(t.name, ""), t.bpm, t.bars, n, n / SR))
    lines += [
        "",
        "The level-start countdown (three ticks a second apart, then a \"go\" chord, 3.3 s) is an",
        "effect: `content/sound/countdown.ogg`.",
        "",
        "## Sources and how to regenerate",
        "",
        "- `content/music-src/THEME_STEM.mid`: the composed MIDI, one file per stem (drums on channel 10).",
        "- `tools/sound/themes.py`: tempo, chords, form, instruments and drum grooves of every theme.",
        "- `tools/sound/compose.py`: turns a theme into notes (the melody is generated from a fixed seed).",
        "- `tools/sound/music.py`: MIDI writing, fluidsynth rendering, loop folding, mix levels, encoding.",
        "",
        "`python3 tools/sound/build_sound.py` regenerates everything, effects and music",
        "(`--music-only`, `--effects-only`, `--theme NAME` to narrow it). It needs `fluidsynth`,",
        "`fluid-soundfont-gm`, `sox`, `vorbis-tools` and `python3-mido` from Debian. A rebuild gives",
        "byte-identical files. `python3 tools/sound/check_sound.py` checks the result without",
        "speakers: every stem's length in samples, stereo 44.1 kHz, peaks, the summed peak, that no",
        "stem is silent, and that the jump from the last sample to the first is no bigger than the",
        "music's ordinary sample steps.",
        "`digests.txt` records what each stem was rendered from; `tools/check_generated.py`, run by",
        "the tests, fails when a theme or its MIDI changed without a rebuild.",
        "",
    ]
    return "\n".join(lines)


def write_readme(music_dir):
    with open(os.path.join(music_dir, "README.md"), "w") as f:
        f.write(readme_text())


def build(midi_dir, music_dir, tmp, names=None):
    os.makedirs(midi_dir, exist_ok=True)
    os.makedirs(music_dir, exist_ok=True)
    os.makedirs(tmp, exist_ok=True)
    themes = [BY_NAME[n] for n in names] if names else THEMES
    reports = []
    for t in themes:
        r = build_theme(t, midi_dir, music_dir, tmp)
        print_report(r)
        reports.append(r)
    write_readme(music_dir)
    total = 0
    for root, _, files in os.walk(music_dir):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files if f.endswith(".ogg"))
    print("music total: %.1f MB" % (total / 1e6))
    return reports
