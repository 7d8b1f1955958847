#!/usr/bin/python3
"""Regenerates all of Fetch Quest's audio: effects, music MIDI sources and music stems.

Usage: python3 tools/sound/build_sound.py [--effects-only | --music-only] [--theme NAME ...]
Needs oggenc (vorbis-tools), sox, fluidsynth, fluid-soundfont-gm and python3-mido.
"""

import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

SOUND_DIR = os.path.join(ROOT, "content", "sound")
MUSIC_DIR = os.path.join(ROOT, "content", "music")
MIDI_DIR = os.path.join(ROOT, "content", "music-src")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--effects-only", action="store_true")
    ap.add_argument("--music-only", action="store_true")
    ap.add_argument("--theme", action="append", help="build only these music themes")
    ap.add_argument("--keep-temp", action="store_true", help="leave intermediate WAVs for inspection")
    args = ap.parse_args()

    tmp = tempfile.mkdtemp(prefix="fq-sound-")
    try:
        if not args.music_only:
            import effects
            done = effects.render_all(SOUND_DIR, os.path.join(tmp, "sfx"))
            print("effects: %d files in %s" % (len(done), os.path.relpath(SOUND_DIR, ROOT)))
        if not args.effects_only:
            import music
            music.build(MIDI_DIR, MUSIC_DIR, os.path.join(tmp, "music"), args.theme)
    finally:
        if args.keep_temp:
            print("temporary files kept in", tmp)
        else:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
