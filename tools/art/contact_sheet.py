# Review aid: composes mock level screens (1280x720, the reference screen) from the built atlases and tiles,
# so the art can be judged in context. Usage: python3 tools/art/contact_sheet.py [out_dir]  (default: a new temporary folder)
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.normpath(os.path.join(HERE, "..", "..", "content", "art"))
WORLDS = ["meadow", "forest", "beach", "caves", "castle"]
TS = 64  # tile size on the reference screen

MAP = [
    "....................",
    "....................",
    "....................",
    "..............###...",
    "....................",
    "........==..........",
    "....................",
    "#................###",
    "##.....####.....####",
    "#####..####~~~~#####",
    "#####..####wwww#####",
]


def atlas(name):
    with open(os.path.join(ART, name + ".json")) as fh:
        return json.load(fh)


def sprite_args(sheet, doc, frame, x, y, scale=0.5):
    """x,y = pivot position on screen (top-left origin)."""
    fr = doc["frames"][frame]
    w, h = fr["w"] * scale, fr["h"] * scale
    px, py = fr["pivot"]
    left = x - px * w
    top = y - (1 - py) * h
    return ["(", os.path.join(ART, sheet + ".png"), "-crop", "%dx%d+%d+%d" % (fr["w"], fr["h"], fr["x"], fr["y"]), "+repage",
            "-resize", "%d%%" % int(scale * 100), ")", "-geometry", "+%d+%d" % (round(left), round(top)), "-composite"]


def tile_args(wi, r, c, x, y):
    return ["(", os.path.join(ART, "tiles.png"), "-crop", "128x128+%d+%d" % (c * 128, r * 128), "+repage", "-resize", "50%", ")",
            "-geometry", "+%d+%d" % (x, y), "-composite"]


def scene(wi, out):
    world = WORLDS[wi]
    cmd = ["convert", os.path.join(ART, "bg_%s_sky.png" % world), "-resize", "1280x720!",
           os.path.join(ART, "bg_%s_far.png" % world), "-resize", "1280x720!", "-composite",
           os.path.join(ART, "bg_%s_near.png" % world), "-resize", "1280x720!", "-composite"]
    # resize applies to the whole stack; rebuild explicitly instead
    cmd = ["convert", "(", os.path.join(ART, "bg_%s_sky.png" % world), "-resize", "1280x720!", ")",
           "(", os.path.join(ART, "bg_%s_far.png" % world), "-resize", "1280x720!", ")", "-composite",
           "(", os.path.join(ART, "bg_%s_near.png" % world), "-resize", "1280x720!", ")", "-composite"]
    rows = len(MAP)
    solid = lambda r, c: 0 <= r < rows and 0 <= c < 20 and MAP[r][c] == "#"
    for r, line in enumerate(MAP):
        for c, ch in enumerate(line):
            x, y = c * TS, r * TS + (720 - rows * TS)
            if ch == "#":
                m = (1 if solid(r - 1, c) else 0) | (2 if solid(r, c + 1) else 0) | (4 if solid(r + 1, c) else 0) | (8 if solid(r, c - 1) else 0)
                cmd += tile_args(wi, 2 * wi, m, x, y)
            elif ch == "~":
                cmd += tile_args(wi, 2 * wi + 1, 4 + c % 4, x, y)
            elif ch == "w":
                cmd += tile_args(wi, 2 * wi + 1, 8, x, y)
            elif ch == "=":
                k = 0 if line[c - 1] != "=" else (2 if line[c + 1] != "=" else 1)
                cmd += tile_args(wi, 2 * wi + 1, k, x, y)
    base = 720 - rows * TS
    gy = lambda r: base + r * TS  # top of map row r
    cmd += tile_args(wi, 2 * wi + 1, 9, 1 * TS, gy(6))
    cmd += tile_args(wi, 2 * wi + 1, 10, 8 * TS, gy(7))
    cmd += tile_args(wi, 2 * wi + 1, 11, 17 * TS, gy(6))
    cmd += tile_args(wi, 2 * wi + 1, 12, 3 * TS, gy(8))
    ch, en, pk, ob = atlas("characters"), atlas("enemies"), atlas("pickups"), atlas("objects")
    cmd += sprite_args("objects", ob, "sign", 2.5 * TS, gy(9))
    cmd += sprite_args("objects", ob, "checkpoint_up", 18.5 * TS, gy(7))
    cmd += sprite_args("objects", ob, "crate", 9.5 * TS, gy(7) + TS / 2)
    cmd += sprite_args("objects", ob, "spring_rest", 10.5 * TS, gy(8))
    cmd += sprite_args("objects", ob, "moving_platform", 15.5 * TS, gy(3) + TS / 4)
    dog = "dog%d" % (wi % 3 + 1)
    cmd += sprite_args("characters", ch, dog + "_idle_0", 4 * TS, gy(9))
    cmd += sprite_args("characters", ch, dog + "_run_2", 7.2 * TS, gy(4) + 30)
    enemy = ["critter", "bee", "fish", "beetle", "archer"][wi]
    ey = gy(8) if enemy in ("critter", "beetle") else (gy(7) if enemy == "archer" else gy(6))
    ex = 8 * TS if enemy in ("critter", "beetle") else (17 * TS if enemy == "archer" else 13 * TS)
    cmd += sprite_args("enemies", en, enemy + "_walk_0", ex, ey)
    for i in range(5):
        cmd += sprite_args("pickups", pk, "coin_%d" % (i % 6), (12 + i) * TS + TS / 2, gy(6) + TS / 2)
    cmd += sprite_args("pickups", pk, "life", 8.5 * TS, gy(4) + TS / 2)
    cmd += sprite_args("pickups", pk, "key%d" % (wi % 3), 16.5 * TS, gy(2) + TS / 2)
    cmd += sprite_args("pickups", pk, "bone", 9.5 * TS, gy(3) + TS / 2)
    ui = atlas("ui")
    cmd += sprite_args("ui", ui, "heart_full", 40, 40)
    cmd += sprite_args("ui", ui, "heart_full", 90, 40)
    cmd += sprite_args("ui", ui, "heart_empty", 140, 40)
    cmd += sprite_args("ui", ui, "icon_coin", 210, 40)
    cmd += sprite_args("ui", ui, "icon_pause", 1240, 40)
    for name, x in (("ctl_left", 90), ("ctl_right", 230)):
        cmd += ["(", os.path.join(ART, "ui.png"), "-crop", "200x200+%d+%d" % (ui["frames"][name]["x"], ui["frames"][name]["y"]),
                "+repage", "-resize", "60%", "-channel", "A", "-evaluate", "multiply", "0.5", "+channel", ")",
                "-geometry", "+%d+%d" % (x - 60, 590), "-composite"]
    cmd += [out]
    subprocess.run(cmd, check=True)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else tempfile.mkdtemp(prefix="fq-contact-")
    os.makedirs(out, exist_ok=True)
    for wi in range(5):
        scene(wi, os.path.join(out, "scene_%s.png" % WORLDS[wi]))
    print("written to", out)


if __name__ == "__main__":
    main()
