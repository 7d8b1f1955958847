"""The seven Fetch Quest music themes: tempo, chords, form, instruments and drum grooves.

Programs are General MIDI numbers (0-based). Every theme is 16 or 24 bars of
4/4 whose last chord leads back to the first, so the loop closes musically.
"""

from compose import Theme

P = {
    "piano": 0, "epiano": 4, "harpsichord": 6, "celesta": 8, "glock": 9, "vibes": 11,
    "marimba": 12, "xylo": 13, "nylon": 24, "steel_gtr": 25, "clean_gtr": 27, "dist_gtr": 30,
    "ac_bass": 32, "finger_bass": 33, "pick_bass": 34, "synth_bass": 38, "pizz": 45,
    "harp": 46, "timpani": 47, "strings": 48, "slow_strings": 49, "trumpet": 56,
    "tuba": 58, "horn": 60, "brass": 61, "synth_brass": 62, "clarinet": 71, "piccolo": 72,
    "flute": 73, "recorder": 74, "pan_flute": 75, "ocarina": 79, "square": 80, "saw": 81,
    "warm_pad": 89, "kalimba": 108, "steel_drums": 114,
}
KIT = {"standard": 0, "room": 8, "power": 16, "brush": 40, "orchestra": 48}


def inst(kind, program, volume, **kw):
    d = {"kind": kind, "program": program, "volume": volume}
    d.update(kw)
    return d


def drums(kit, volume=100, reverb=30):
    return [inst("drums", kit, volume, reverb=reverb)]


THEMES = [
    Theme(
        name="menu", bpm=100, key="F", scale="major", seed=101,
        chords="F Dm Gm7 C7  F Dm Gm7 C7  Bb C Am Dm  Gm7 C7 F C7",
        form="A A' B A''", melody_range=(65, 84), melody_density="calm", swing=0.12,
        parts={
            "drums": drums(KIT["brush"], 92),
            "bass": [inst("bass", P["ac_bass"], 100, style="walk", vel=92, reverb=25)],
            "harmony": [
                inst("harmony", P["nylon"], 88, style="strum", vel=66, reverb=45, pan=44),
                inst("harmony", P["slow_strings"], 58, style="pad", vel=55, channel=3, reverb=60, pan=84),
            ],
            "melody": [inst("melody", P["ocarina"], 100, vel=96, reverb=50,
                            double={"kind": "melody", "program": P["vibes"], "volume": 62,
                                    "channel": 4, "shift": 0, "reverb": 60, "pan": 80})],
        },
        drums={
            "main": {"kick": "x.......o.......", "rim": "....o.......o...",
                     "shaker": "o-o-o-o-o-o-o-o-", "pedal": "..-...-...-...-."},
            "fill": {"kick": "x.......o.......", "rim": "....o.......o.o.",
                     "tom_hi": "........o.o.....", "tom_mid": "............o.-.",
                     "shaker": "o-o-o-o-o-o-o-o-"},
            "crash_bars": (0, 8), "crash": "ride",
        },
    ),
    Theme(
        name="meadow", bpm=125, key="C", scale="major", seed=202,
        chords="C Am F G  C Am F G  F G Em Am  Dm G C G",
        form="A A' B A''", melody_range=(67, 88), melody_density="medium",
        parts={
            "drums": drums(KIT["standard"], 100),
            "bass": [inst("bass", P["pick_bass"], 104, style="bounce", vel=98, reverb=15)],
            "harmony": [
                inst("harmony", P["piano"], 84, style="offbeat", vel=74, reverb=35, pan=40),
                inst("harmony", P["strings"], 54, style="pad", vel=56, channel=3, reverb=55, pan=88),
            ],
            "melody": [inst("melody", P["square"], 74, vel=100, reverb=40,
                            double={"kind": "melody", "program": P["xylo"], "volume": 88,
                                    "channel": 4, "shift": 12, "vel_offset": -12, "reverb": 45, "pan": 76})],
        },
        drums={
            "main": {"kick": "x.....o.x.......", "snare": "....x.......x...",
                     "hat": "o.-.o.-.o.-.o.-.", "clap": "....o.......o..."},
            "alt": {"kick": "x.....o.x.....o.", "snare": "....x.......x...",
                    "hat": "o.-.o.-.o.-.o...", "open": "..............o.", "clap": "....o.......o..."},
            "fill": {"kick": "x.....o.x.......", "snare": "....x.......x-xx",
                     "tom_hi": "........o.o.....", "tom_mid": "..........-.o...",
                     "hat": "o.-.o.-........."},
            "crash_bars": (0, 8),
        },
    ),
    Theme(
        name="forest", bpm=112, key="G", scale="major", seed=303,
        chords="Em C G D  Em C G D  C D Bm Em  Am D G D",
        form="A A' B A''", melody_range=(67, 86), melody_density="medium",
        parts={
            "drums": drums(KIT["room"], 96),
            "bass": [inst("bass", P["ac_bass"], 104, style="syncop", vel=96, reverb=20)],
            "harmony": [
                inst("harmony", P["pizz"], 92, style="arp8", vel=78, reverb=50, pan=40),
                inst("harmony", P["harp"], 70, style="pad_half", vel=60, channel=3, reverb=60, pan=86),
            ],
            "melody": [inst("melody", P["flute"], 100, vel=100, reverb=55,
                            double={"kind": "melody", "program": P["clarinet"], "volume": 58,
                                    "channel": 4, "shift": -12, "vel_offset": -18, "reverb": 50, "pan": 84})],
        },
        drums={
            "main": {"kick": "x.......x..o....", "rim": "....o.......o...",
                     "wood_hi": "..o...o...o...o.", "wood_lo": "o.....-.o.....-.",
                     "shaker": "-o-o-o-o-o-o-o-o"},
            "fill": {"kick": "x.......x.......", "rim": "....o.......o...",
                     "tom_hi": "........o.o.....", "tom_mid": "............o.o.",
                     "shaker": "-o-o-o-o-o-o-o-o"},
            "crash_bars": (0, 8), "crash": "tam",
        },
    ),
    Theme(
        name="beach", bpm=108, key="D", scale="major", seed=404,
        chords="D Bm G A7  D Bm G A7  G A F#m Bm  Em A7 D A7",
        form="A A' B A''", melody_range=(66, 86), melody_density="medium", swing=0.1,
        parts={
            "drums": drums(KIT["standard"], 96, reverb=25),
            "bass": [inst("bass", P["finger_bass"], 106, style="calypso", vel=98, reverb=15)],
            "harmony": [
                inst("harmony", P["marimba"], 92, style="arp_updown", vel=78, reverb=40, pan=38),
                inst("harmony", P["steel_gtr"], 72, style="offbeat", vel=64, channel=3, reverb=40, pan=90),
            ],
            "melody": [inst("melody", P["steel_drums"], 108, vel=104, reverb=45,
                            double={"kind": "melody", "program": P["pan_flute"], "volume": 50,
                                    "channel": 4, "shift": 0, "vel_offset": -20, "reverb": 55, "pan": 80})],
        },
        drums={
            "main": {"kick": "x..o....x..o....", "conga_lo": "o.......o.......",
                     "conga_hi": "..o..o.o..o..o.o", "bongo_hi": "...o.......o....",
                     "clave": "x..x..x...x.x...", "shaker": "o-o-o-o-o-o-o-o-"},
            "fill": {"kick": "x..o....x.......", "conga_lo": "o.......o...o.o.",
                     "conga_hi": "..o..o.o..o.o.o.", "bongo_hi": "...o....xoxo....",
                     "shaker": "o-o-o-o-o-o-o-o-"},
            "crash_bars": (0, 8), "crash": "tri",
        },
    ),
    Theme(
        name="caves", bpm=100, key="A", scale="minor", seed=505,
        chords="Am F C G  Am F C G  Dm Em F G  Dm F E7 E7",
        form="A A' B A''", melody_range=(64, 84), melody_density="medium",
        parts={
            "drums": drums(KIT["room"], 96, reverb=60),
            "bass": [inst("bass", P["finger_bass"], 104, style="syncop", vel=96, reverb=35)],
            "harmony": [
                inst("harmony", P["celesta"], 82, style="arp16", vel=66, reverb=75, pan=36),
                inst("harmony", P["warm_pad"], 64, style="pad", vel=60, channel=3, reverb=80, pan=90),
            ],
            "melody": [inst("melody", P["kalimba"], 110, vel=106, reverb=70,
                            double={"kind": "melody", "program": P["vibes"], "volume": 60,
                                    "channel": 4, "shift": 12, "vel_offset": -16, "reverb": 80, "pan": 84})],
        },
        drums={
            "main": {"kick": "x.....o...x.....", "rim": "....o.......o...",
                     "tom_lo": "......-.......o.", "shaker": "-o-o-o-o-o-o-o-o",
                     "tri_mute": "..-.......-....."},
            "fill": {"kick": "x.....o...x.....", "rim": "....o...........",
                     "tom_hi": "........o.o.....", "tom_lo": "............o.o.",
                     "shaker": "-o-o-o-o-o-o-o-o"},
            "crash_bars": (0, 8), "crash": "tri",
        },
    ),
    Theme(
        name="castle", bpm=120, key="D", scale="minor", seed=606,
        chords="Dm Bb C A7  Dm Bb C A7  Gm Dm Bb A  Gm C A7 A7",
        form="A A' B A''", melody_range=(62, 84), melody_density="medium",
        parts={
            "drums": drums(KIT["orchestra"], 100, reverb=45),
            "bass": [inst("bass", P["tuba"], 100, style="march", vel=100, reverb=35),
                     inst("bass", P["pizz"], 80, style="root8", vel=80, channel=5, reverb=35, pan=80)],
            "harmony": [
                inst("harmony", P["harpsichord"], 84, style="arp8", vel=80, reverb=45, pan=40),
                inst("harmony", P["brass"], 66, style="oompah", vel=70, channel=3, reverb=50, pan=86),
            ],
            "melody": [inst("melody", P["trumpet"], 96, vel=100, reverb=50,
                            double={"kind": "melody", "program": P["horn"], "volume": 66,
                                    "channel": 4, "shift": -12, "vel_offset": -14, "reverb": 55, "pan": 84})],
        },
        drums={
            "main": {"kick": "x.......x.......", "snare": "x.-.o.-ox.-.o-o-"},
            "fill": {"kick": "x.......x...x...", "snare": "x-x-x-x-xoxoxxxx"},
            "crash_bars": (0, 8),
        },
    ),
    Theme(
        name="boss", bpm=140, key="E", scale="minor", seed=707,
        chords="Em C D B7  Em C D B7  Am Em C B7  Am Em C B7  Em C D B7  Em C Am B7",
        form="A A' B B' A A''", melody_range=(64, 88), melody_density="busy",
        parts={
            "drums": drums(KIT["power"], 104, reverb=25),
            "bass": [inst("bass", P["synth_bass"], 100, style="drive", vel=104, reverb=10)],
            "harmony": [
                inst("harmony", P["strings"], 84, style="ostinato", vel=84, reverb=35, pan=40,
                     range=(48, 67)),
                inst("harmony", P["brass"], 76, style="stabs", vel=84, channel=3, reverb=40, pan=88),
            ],
            "melody": [inst("melody", P["saw"], 70, vel=100, reverb=40,
                            double={"kind": "melody", "program": P["dist_gtr"], "volume": 58,
                                    "channel": 4, "shift": -12, "vel_offset": -10, "reverb": 35, "pan": 84})],
        },
        drums={
            "main": {"kick": "x...x...x...x.o.", "snare": "....x.......x...",
                     "hat": "x-o-x-o-x-o-x-o-"},
            "alt": {"kick": "x...x...x.o.x.o.", "snare": "....x.......x..o",
                    "hat": "x-o-x-o-x-o-x-o-", "open": "..............x."},
            "fill": {"kick": "x...x...x...x...", "snare": "....x.......-.x.",
                     "tom_hi": "........x.o.....", "tom_mid": "..........x.o...",
                     "tom_lo": "............x.o.", "hat": "x-o-x-o-........"},
            "crash_bars": (0, 4, 8, 12, 16, 20),
        },
    ),
]

BY_NAME = {t.name: t for t in THEMES}
