# Pickups: coins, bones, bone bag, heart, magnet, keys and the boss trophy. All centre-pivoted.
import math

from svgkit import Canvas, Ellipse, Path, RRect, capsule, smooth, poly, rounded_star, shade, light, mix, OUTLINE, f
from pack import Sprite, clip
from chars import bone_shapes, draw_bone

GOLD = "#ffcf3f"
GOLD_EDGE = "#e0a020"
HEART = "#ff4d6d"
KEYS = {"key0": "#ff5a5a", "key1": "#4aa8ff", "key2": GOLD}


def glow(c, cx, cy, r, col, amt=0.22):
    # flat translucent rings instead of a gradient: reads as a soft glow and stays crisp when scaled
    c.flat(Ellipse(cx, cy, r), col, opacity=amt * 0.6)
    c.flat(Ellipse(cx, cy, r * 0.8), col, opacity=amt)


def coin_frame(i, R, emblem):
    size = int(R * 2 + 24)
    c = Canvas(size, size)
    cx = cy = size / 2
    a = i / 6 * math.pi  # half a turn over six frames: a symmetric coin looks like a full spin
    k = math.cos(a)
    rx = max(5.0, R * abs(k))
    edge = R * 0.16 * abs(math.sin(a))
    if edge > 1:
        # rim thickness shows while the coin is edge-on
        c.part(RRect(cx - rx - edge, cy - R, (rx + edge) * 2, R * 2, min(rx + edge, R)), GOLD_EDGE, shade_amt=0.2, hi=False)
    inner = []
    if rx > R * 0.35:
        inner.append((Ellipse(cx + (edge if k < 0 else -edge) * 0.3, cy, rx * 0.72, R * 0.72), light(GOLD, 0.25)))
    c.part(Ellipse(cx, cy, rx, R), GOLD, patches=inner, shade_amt=0.22, hi_mode="spot", hi_amt=0.7)
    if rx > R * 0.45:
        sx = rx / R
        c.push("translate(%s %s) scale(%s 1)" % (f(cx), f(cy), f(sx)))
        if emblem == "star":
            c.part(rounded_star(0, 2, R * 0.42, R * 0.2), GOLD_EDGE, shade_amt=0, hi=False, sw=4)
        else:
            # paw print on the big coin
            c.part(Ellipse(0, R * 0.16, R * 0.24, R * 0.2), GOLD_EDGE, shade_amt=0, hi=False, sw=4)
            for dx, dy in ((-0.3, -0.18), (-0.1, -0.34), (0.1, -0.34), (0.3, -0.18)):
                c.part(Ellipse(dx * R, dy * R, R * 0.09, R * 0.11), GOLD_EDGE, shade_amt=0, hi=False, sw=3.5)
        c.pop()
    return c.svg(), size


def bone_spin(i):
    c = Canvas(128, 128)
    draw_bone(c, 64, 64, 86, 26, i * 45)
    return c.svg()


def bone_single():
    c = Canvas(128, 64)
    draw_bone(c, 64, 32, 100, 22, 0)
    return c.svg()


def bonebag():
    c = Canvas(128, 128)
    draw_bone(c, 50, 30, 56, 16, -60)
    draw_bone(c, 80, 30, 56, 16, 50)
    c.part(smooth([(30, 118), (18, 90), (30, 60), (46, 46), (82, 46), (98, 60), (110, 90), (98, 118)]), "#c98a4b",
           patches=[(Ellipse(64, 92, 20, 18), "#e8b878")], shade_amt=0.24)
    c.part(RRect(38, 44, 52, 12, 6), "#8a5a3b", shade_amt=0.2, hi=False)
    c.line("M58 82 L58 102 M52 92 L64 92 M70 84 L70 100", color="#8a5a3b", sw=0.01)
    # a small bone stamp on the sack
    draw_bone(c, 64, 92, 28, 9, 0, sw=4)
    return c.svg()


def heart_path(cx, cy, s):
    return smooth([(cx, cy + 34 * s), (cx - 30 * s, cy + 6 * s), (cx - 34 * s, cy - 16 * s), (cx - 18 * s, cy - 30 * s),
                   (cx, cy - 20 * s), (cx + 18 * s, cy - 30 * s), (cx + 34 * s, cy - 16 * s), (cx + 30 * s, cy + 6 * s)], k=0.55)


def life():
    c = Canvas(128, 128)
    glow(c, 64, 64, 60, HEART, 0.25)
    c.part(heart_path(64, 66, 1.25), HEART, shade_amt=0.24, hi_amt=0.7)
    return c.svg()


def magnet():
    c = Canvas(128, 128)
    glow(c, 64, 64, 60, "#ff7a59", 0.16)
    body = Path("M28 30 L28 70 C28 100 100 100 100 70 L100 30 L76 30 L76 70 C76 80 52 80 52 70 L52 30 Z")
    c.part(body, "#ef3e4a", shade_amt=0.22, hi_mode="rim")
    for x in (28, 76):
        c.part(RRect(x, 18, 24, 22, 3), "#d8dde8", shade_amt=0.2, hi=False)
    return c.svg()


def key(col):
    c = Canvas(128, 128)
    glow(c, 64, 64, 58, col, 0.16)
    c.push("rotate(-35 64 64)")
    shapes = [Ellipse(38, 64, 24), RRect(52, 56, 64, 16, 6), RRect(90, 64, 10, 22, 3), RRect(104, 64, 10, 16, 3)]
    c.part(shapes, col, shade_amt=0.24, hi_mode="rim")
    c.flat(Ellipse(38, 64, 10), OUTLINE)
    c.flat(Ellipse(38, 64, 6.5), shade(col, 0.5))
    c.pop()
    return c.svg()


def bosskey():
    c = Canvas(160, 160)
    glow(c, 80, 74, 74, GOLD, 0.2)
    # handles first so the cup overlaps them
    for s in (-1, 1):
        c.line("M%s 46 Q%s 46 %s 70 Q%s 90 %s 92" % (f(80 + s * 34), f(80 + s * 62), f(80 + s * 58), f(80 + s * 54), f(80 + s * 30)),
               sw=16)
        c.line("M%s 46 Q%s 46 %s 70 Q%s 90 %s 92" % (f(80 + s * 34), f(80 + s * 62), f(80 + s * 58), f(80 + s * 54), f(80 + s * 30)),
               color=GOLD, sw=6)
    c.part(RRect(44, 130, 72, 20, 6), "#8a5a3b", shade_amt=0.22)
    c.part(smooth([(66, 130), (72, 112), (88, 112), (94, 130)], k=0.3), GOLD_EDGE, shade_amt=0.2, hi=False)
    c.part(smooth([(40, 36), (120, 36), (116, 76), (96, 104), (64, 104), (44, 76)], k=0.35), GOLD,
           patches=[(RRect(36, 30, 88, 12, 6), light(GOLD, 0.3))], shade_amt=0.24, hi_amt=0.7)
    c.part(rounded_star(80, 66, 18, 8), "#fff3b0", shade_amt=0, hi=False, sw=4)
    return c.svg()


def build():
    sprites, clips = [], {}
    for nm, R, emb in (("coin", 40, "star"), ("bigcoin", 54, "paw")):
        names = []
        for i in range(6):
            s, size = coin_frame(i, R, emb)
            fn = "%s_%d" % (nm, i)
            sprites.append(Sprite(fn, s, size, size))
            names.append(fn)
        clips[nm] = clip(names, 10, True)
    sprites.append(Sprite("bone", bone_single(), 128, 64))
    names = []
    for i in range(4):
        fn = "bone_spin_%d" % i
        sprites.append(Sprite(fn, bone_spin(i), 128, 128))
        names.append(fn)
    clips["bone_spin"] = clip(names, 16, True)
    sprites.append(Sprite("bonebag", bonebag(), 128, 128))
    sprites.append(Sprite("life", life(), 128, 128))
    sprites.append(Sprite("magnet", magnet(), 128, 128))
    for k, col in KEYS.items():
        sprites.append(Sprite(k, key(col), 128, 128))
    sprites.append(Sprite("bosskey", bosskey(), 160, 160))
    return sprites, clips
