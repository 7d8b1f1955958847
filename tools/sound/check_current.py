#!/usr/bin/python3
"""Checks that the committed sound and music are what tools/sound makes now.

The music's MIDI files (content/music-src) and the READMEs are made again in a temporary folder
and compared byte for byte. The Ogg files are not rendered again (that needs fluidsynth, the
soundfont and oggenc): the effects are synthesised, which is quick, and each file's source digest
(its samples, or its theme's MIDI, and every render setting) is compared with the one
content/sound/digests.txt or content/music/digests.txt recorded when it was rendered.
Usage: /usr/bin/python3 tools/sound/check_current.py   (needs python3-mido and sox; exit status 1
and one line per stale file)
"""
import os
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import effects  # noqa: E402
import music  # noqa: E402
from staleness import ROOT, Staleness  # noqa: E402
from themes import THEMES  # noqa: E402

SOUND_DIR = os.path.join(ROOT, "content", "sound")
MUSIC_DIR = os.path.join(ROOT, "content", "music")
MIDI_DIR = os.path.join(ROOT, "content", "music-src")


def main():
    check = Staleness("python3 tools/sound/build_sound.py (needs fluidsynth, fluid-soundfont-gm, sox, vorbis-tools "
                      "and python3-mido)")
    # Synthesising is pure Python and slow per sample: one effect per core.
    with ProcessPoolExecutor() as pool:
        names = list(effects.EFFECTS)
        sounds = dict(zip((n + ".ogg" for n in names), pool.map(effects.source_digest, names)))
    check.rendered(SOUND_DIR, sounds)
    check.only(SOUND_DIR, ".ogg", sounds)
    check.compare(os.path.join(SOUND_DIR, "README.md"), effects.readme_text(SOUND_DIR))

    stems, midis = {}, {}
    with tempfile.TemporaryDirectory(prefix="fq-music-") as tmp:
        for theme in THEMES:
            made = music.write_midis(theme, tmp)
            for path in made.values():
                with open(path, "rb") as fh:
                    midis[os.path.basename(path)] = fh.read()
            digest = music.theme_digest(theme, made)
            stems.update({"%s/%s.ogg" % (theme.name, stem): digest for stem in music.STEMS})
    for name, data in sorted(midis.items()):
        check.compare(os.path.join(MIDI_DIR, name), data)
    check.only(MIDI_DIR, ".mid", midis)
    check.rendered(MUSIC_DIR, stems)
    check.only(MUSIC_DIR, ".ogg", stems)
    check.compare(os.path.join(MUSIC_DIR, "README.md"), music.readme_text())
    return check.finish("sound and music")


if __name__ == "__main__":
    sys.exit(main())
