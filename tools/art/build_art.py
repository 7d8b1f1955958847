#!/usr/bin/env python3
# Regenerates every Fetch Quest sprite: SVG sources, rendered sheets, atlases, backgrounds, tiles and README.
# Usage: python3 tools/art/build_art.py [sheet ...]   (no argument = everything)
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SRC = os.path.join(ROOT, "content", "art-src")
ART = os.path.join(ROOT, "content", "art")

import pack  # noqa: E402


def sheet_modules():
    import chars
    mods = {"characters": chars}
    for name, mod in (("enemies", "enemies"), ("pickups", "pickups"), ("objects", "objects"),
                      ("effects", "effects"), ("ui", "ui")):
        try:
            mods[name] = __import__(mod)
        except ImportError:
            pass
    return mods


def main(argv):
    want = set(argv)
    os.makedirs(ART, exist_ok=True)
    for name, mod in sheet_modules().items():
        if want and name not in want:
            continue
        sprites, clips = mod.build()
        w, h = pack.build_sheet(name, sprites, clips, SRC, ART)
        print("%-12s %4d frames %3d clips -> %dx%d" % (name, len(sprites), len(clips), w, h))
    for name in ("backgrounds", "tiles"):
        if want and name not in want:
            continue
        try:
            mod = __import__(name)
        except ImportError:
            continue
        mod.build(SRC, ART, ROOT)
        print("%-12s done" % name)
    if not want:
        import readme
        readme.write(ART)


if __name__ == "__main__":
    main(sys.argv[1:])
