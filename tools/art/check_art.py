# Checks the built art against the names the game loads, frame bounds, padding, sizes and the tileset layout.
# Usage: python3 tools/art/check_art.py   (exit code 1 and a list of problems when something is off)
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(ROOT, "content", "art")

FRAMES = {
    "characters": ["dog%d_portrait" % i for i in (1, 2, 3)],
    "enemies": ["arrow", "boss_bullet", "bomb", "daze_stars"],
    "pickups": ["bone", "bonebag", "life", "magnet", "key0", "key1", "key2", "bosskey"],
    "objects": ["spring_rest", "spring_pressed", "flag_start", "checkpoint_down", "checkpoint_up", "flag_finish", "crate",
                "crate_fragment_0", "crate_fragment_1", "crate_fragment_2", "crate_fragment_3", "lever_off", "lever_on", "sign",
                "warning_post", "plank", "moving_platform", "dropping_platform", "cage", "barrier_block", "driftwood_bridge",
                "drawbridge", "slab", "vent", "draft", "burrow"],
    "ui": ["panel", "button", "button_pressed", "button_disabled", "btn_round", "btn_round_pressed", "level_disc_meadow",
           "level_disc_forest", "level_disc_beach", "level_disc_caves", "level_disc_castle", "level_crest_crab",
           "level_crest_helmet", "locked_btn", "star_full", "star_empty", "star_big_full", "star_big_empty", "heart_full",
           "heart_empty", "icon_coin", "icon_bone", "icon_life", "icon_magnet", "icon_key0", "icon_key1", "icon_key2",
           "icon_pause", "icon_play", "icon_restart", "icon_map", "icon_shop", "icon_settings", "icon_video", "icon_close",
           "icon_music", "icon_sound", "ctl_left", "ctl_right", "ctl_jump", "ctl_fire", "bar_bg", "bar_fill", "logo"],
}
CLIPS = {
    "characters": {"dog%d_%s" % (i, a): n for i in (1, 2, 3) for a, n in
                   (("idle", 4), ("run", 8), ("jump", 2), ("fall", 2), ("hurt", 1), ("throw", 3))},
    "enemies": dict({"%s_%s" % (e, a): None for e in ("critter", "beetle", "archer", "bee", "fish", "crab", "orc", "brood", "imp")
                     for a in ("walk", "idle", "attack", "hurt")}, daze=3),
    "pickups": {"coin": 6, "bigcoin": 6, "bone_spin": 4},
    "objects": {"Spring": 3, "checkpoint_raise": 4},
    "effects": {"dust": 5, "sparkle": 5, "splash": 6, "bang": 4, "poof": 5, "key_sparkle": 5, "stomp_star": 4},
}
SIZES = {"panel": (256, 256), "button": (256, 128), "plank": (384, 64), "moving_platform": (384, 64),
         "dropping_platform": (256, 64), "cage": (256, 256), "barrier_block": (128, 128), "driftwood_bridge": (768, 64),
         "drawbridge": (768, 64), "slab": (256, 64), "vent": (128, 128), "draft": (128, 128), "level_disc_meadow": (240, 240),
         "level_crest_crab": (300, 300), "locked_btn": (240, 240), "star_full": (96, 96), "star_big_full": (256, 256),
         "heart_full": (96, 96), "ctl_left": (200, 200), "dog1_portrait": (256, 256), "logo": (1024, 400)}


def png_size(p):
    with open(p, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    bad = []
    total = 0
    for sheet in ("characters", "enemies", "pickups", "objects", "effects", "ui"):
        doc = json.load(open(os.path.join(ART, sheet + ".json")))
        iw, ih = png_size(os.path.join(ART, doc["image"]))
        if doc["pixelsPerUnit"] != 128:
            bad.append("%s: pixelsPerUnit" % sheet)
        fr = doc["frames"]
        for n in FRAMES.get(sheet, []):
            if n not in fr:
                bad.append("%s: missing frame %s" % (sheet, n))
        for n, cnt in CLIPS.get(sheet, {}).items():
            if n not in doc["clips"]:
                bad.append("%s: missing clip %s" % (sheet, n))
            elif cnt is not None and len(doc["clips"][n]["frames"]) != cnt:
                bad.append("%s: clip %s has %d frames, want %d" % (sheet, n, len(doc["clips"][n]["frames"]), cnt))
            elif cnt is None and not 2 <= len(doc["clips"][n]["frames"]) <= 6:
                bad.append("%s: clip %s frame count" % (sheet, n))
        rects = []
        for n, v in fr.items():
            if v["x"] < 0 or v["y"] < 0 or v["x"] + v["w"] > iw or v["y"] + v["h"] > ih:
                bad.append("%s: frame %s outside the sheet" % (sheet, n))
            if n in SIZES and (v["w"], v["h"]) != SIZES[n]:
                bad.append("%s: frame %s is %dx%d, want %dx%d" % (sheet, n, v["w"], v["h"], *SIZES[n]))
            rects.append((v["x"], v["y"], v["x"] + v["w"], v["y"] + v["h"], n))
        for i, a in enumerate(rects):
            for b in rects[i + 1:]:
                if a[0] < b[2] + 2 and b[0] < a[2] + 2 and a[1] < b[3] + 2 and b[1] < a[3] + 2:
                    bad.append("%s: frames %s and %s closer than 2 px" % (sheet, a[4], b[4]))
        if "panel" in fr and fr["panel"].get("slice") != [48, 48, 48, 48]:
            bad.append("ui: panel slice")
    for w in ("meadow", "forest", "beach", "caves", "castle"):
        for layer in ("sky", "far", "near"):
            p = os.path.join(ART, "bg_%s_%s.png" % (w, layer))
            if not os.path.exists(p) or png_size(p) != (1024, 576):
                bad.append("background %s" % p)
    if png_size(os.path.join(ART, "worldmap.png")) != (1280, 720):
        bad.append("worldmap size")
    tw, th = png_size(os.path.join(ART, "tiles.png"))
    ts = json.load(open(os.path.join(ROOT, "content", "levels", "tiles.tsj")))
    if (tw, th) != (ts["imagewidth"], ts["imageheight"]) or ts["columns"] != 16 or ts["tilewidth"] != 128 or \
            ts["tilecount"] != (tw // 128) * (th // 128) or ts["image"] != "../art/tiles.png" or ts["type"] != "tileset":
        bad.append("tiles.tsj does not match tiles.png")
    anims = [t for t in ts.get("tiles", []) if "animation" in t]
    if len(anims) != 5:
        bad.append("tiles.tsj: want 5 water animations, have %d" % len(anims))
    for name in os.listdir(ART):
        if name.endswith(".png"):
            total += os.path.getsize(os.path.join(ART, name))
    if total > 15 * 1024 * 1024:
        bad.append("PNG total %.1f MB is over 15 MB" % (total / 1048576))
    for b in bad:
        print("PROBLEM:", b)
    print("%d problems; PNG total %.2f MB" % (len(bad), total / 1048576))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
