# Level objects: springs, flags, crates, levers, signs, platforms, bridges, cage, vents, drafts and burrows.
# Things standing on the ground use a bottom-centre pivot; block-like things use the centre.
import math

from svgkit import Canvas, Ellipse, Path, RRect, capsule, smooth, poly, rounded_star, shade, light, mix, OUTLINE, f
from pack import Sprite, clip

WOOD = "#c98a4b"
WOOD_D = "#8a5a3b"
STONE = "#a9adbf"
METAL = "#8d93a8"
RED = "#ef4b4b"
GOLD = "#ffcf3f"
NAIL = "#5a4a6a"


def nails(c, pts, r=3.2):
    for x, y in pts:
        c.flat(Ellipse(x, y, r), NAIL)


# ------------------------------------------------------------------ spring
def spring(h):
    """h: height of the pad above the base (0..1)."""
    c = Canvas(128, 128)
    top = 104 - (20 + 62 * h)
    # coil: zigzag between base and pad
    n = 4
    pts = []
    for i in range(n * 2 + 1):
        y = 104 - (104 - top) * i / (n * 2)
        x = 40 if i % 2 == 0 else 88
        pts.append((x, y))
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    c.line(d, sw=14)
    c.line(d, color="#c9cfdc", sw=7)
    c.part(RRect(20, 102, 88, 22, 8), "#5a6378", shade_amt=0.2)
    c.part(RRect(16, top - 18, 96, 24, 12), RED, patches=[(RRect(16, top - 4, 96, 10, 0), shade(RED, 0.15))],
           shade_amt=0.2, hi_amt=0.6)
    return c.svg()


# ------------------------------------------------------------------ flags
def cloth(x, y, w, h, phase, amp=6):
    """Waving flag cloth attached at x (pole side)."""
    top, bot = [], []
    n = 6
    for i in range(n + 1):
        t = i / n
        dy = amp * math.sin(phase + t * math.pi * 1.6) * t
        top.append((x + w * t, y + dy))
        bot.append((x + w * t, y + h + dy))
    return top, bot


def cloth_path(top, bot):
    pts = top + list(reversed(bot))
    return smooth(pts, k=0.35)


def flag_pole(c, top=16):
    c.part(RRect(34, top + 6, 12, 240 - top, 6), "#d8dde8", shade_amt=0.2, hi=False)
    c.part(Ellipse(40, top + 4, 10), GOLD, shade_amt=0.22)
    c.part(smooth([(14, 254), (20, 238), (40, 232), (60, 238), (66, 254)], k=0.4), "#8d93a8", shade_amt=0.2)


def flag_start():
    c = Canvas(128, 256)
    flag_pole(c)
    top, bot = cloth(44, 30, 76, 58, 0.3)
    c.part(cloth_path(top, bot), "#4fcf6a", shade_amt=0.18, hi=False)
    paw(c, 80, 60, 1.0, "#fffdf2")
    return c.svg()


def paw(c, x, y, s, col):
    c.flat(Ellipse(x, y + 4 * s, 9 * s, 7.5 * s), col)
    for dx, dy in ((-10, -6), (-4, -12), (4, -12), (10, -6)):
        c.flat(Ellipse(x + dx * s, y + dy * s, 3.6 * s, 4.4 * s), col)


def checkpoint(level):
    """level 0 = lowered and grey, 1 = raised and bright."""
    c = Canvas(128, 256)
    flag_pole(c)
    y = 30 + (1 - level) * 150
    col = mix("#a9b2c6", "#ff9f43", min(1, level * 1.4))
    top, bot = cloth(44, y, 70, 50, 1.0 + level * 2, amp=2 + 6 * level)
    c.part(cloth_path(top, bot), col, shade_amt=0.18, hi=False)
    c.part(rounded_star(78, y + 26, 15, 7), "#fffdf2" if level > 0.5 else "#e6e9f2", shade_amt=0, hi=False, sw=4)
    return c.svg()


def flag_finish():
    c = Canvas(128, 256)
    flag_pole(c)
    top, bot = cloth(44, 30, 78, 64, 0.8)
    sq = []
    cols, rows = 6, 4
    for i in range(cols):
        for j in range(rows):
            if (i + j) % 2:
                continue
            x0 = 44 + 78 * i / cols
            t = i / cols
            dy = 6 * math.sin(0.8 + (t + 0.5 / cols) * math.pi * 1.6) * (t + 0.5 / cols)
            sq.append((RRect(x0, 30 + dy + j * 16 - 1, 78 / cols + 0.5, 16.5, 0), OUTLINE))
    c.part(cloth_path(top, bot), "#fffdf7", patches=sq, shade_amt=0.15, hi=False)
    return c.svg()


# ------------------------------------------------------------------ crate and fragments
def crate():
    c = Canvas(128, 128)
    planks = [(RRect(6, 6 + i * 29, 116, 1.8, 0), shade(WOOD, 0.3)) for i in range(1, 4)]
    c.part(RRect(6, 6, 116, 116, 10), WOOD, patches=planks, shade_amt=0.18, hi=False)
    # frame and brace in darker wood
    c.part(Path("M26 18 L40 18 L102 96 L102 110 L88 110 L26 32 Z"), WOOD_D, shade_amt=0.15, hi=False, sw=5)
    for r in (RRect(6, 6, 116, 18, 8), RRect(6, 104, 116, 18, 8)):
        c.part(r, WOOD_D, shade_amt=0.2, hi_mode="rim", sw=5)
    nails(c, [(18, 15), (110, 15), (18, 113), (110, 113)])
    return c.svg()


FRAG = [
    [(6, 10), (40, 4), (58, 20), (50, 54), (14, 58)],
    [(8, 6), (56, 12), (58, 44), (30, 58), (6, 36)],
    [(4, 20), (30, 4), (60, 16), (52, 56), (18, 52)],
    [(10, 8), (58, 6), (46, 36), (56, 58), (6, 52)],
]


def fragment(i):
    c = Canvas(64, 64)
    col = WOOD if i % 2 == 0 else WOOD_D
    c.part(poly(FRAG[i]), col, patches=[(RRect(0, 30, 64, 1.8, 0), shade(WOOD, 0.3))], shade_amt=0.18, hi=False, sw=5)
    nails(c, [(30, 20)], 2.6)
    return c.svg()


# ------------------------------------------------------------------ lever, sign, warning post
def lever(on):
    c = Canvas(128, 128)
    ang = 32 if on else -32
    c.push("rotate(%s 64 100)" % ang)
    c.part(capsule(64, 100, 64, 36, 6), "#d8dde8", shade_amt=0.2, hi=False)
    c.part(Ellipse(64, 32, 13), RED if not on else "#4fcf6a", shade_amt=0.22)
    c.pop()
    c.part(smooth([(24, 124), (28, 96), (64, 88), (100, 96), (104, 124)], k=0.35), STONE, shade_amt=0.2)
    c.part(Ellipse(64, 108, 8, 5), "#ffe36e" if on else "#5a4a6a", shade_amt=0, hi=False, sw=4)
    return c.svg()


def post(c, x, top, bottom=124, w=16):
    c.part(RRect(x - w / 2, top, w, bottom - top, 4), WOOD_D, shade_amt=0.2, hi=False)


def sign():
    c = Canvas(128, 128)
    post(c, 64, 50)
    c.part(smooth([(14, 22), (112, 18), (118, 46), (110, 70), (16, 72), (10, 46)], k=0.3), WOOD,
           patches=[(RRect(0, 44, 128, 2, 0), shade(WOOD, 0.25))], shade_amt=0.18, hi_mode="rim")
    for i, (x0, x1) in enumerate(((30, 92), (30, 76))):
        c.line("M%d %d L%d %d" % (x0, 36 + i * 18, x1, 36 + i * 18), color=WOOD_D, sw=6)
    nails(c, [(22, 30), (104, 28), (22, 62), (104, 60)], 2.8)
    return c.svg()


def warning_post():
    c = Canvas(128, 128)
    post(c, 64, 60)
    c.part(rounded_star(64, 44, 48, 24, 3, rot=-90, k=0.14), "#ffd23f", shade_amt=0.18, hi=False)
    c.part(RRect(59, 26, 10, 26, 5), OUTLINE, outline=False, shade_amt=0, hi=False)
    c.flat(Ellipse(64, 60, 5.5), OUTLINE)
    return c.svg()


# ------------------------------------------------------------------ platforms and bridges
def plank(w=384, h=64):
    c = Canvas(w, h)
    n = w // 128
    seams = [(RRect(i * 128 - 1, 4, 3, 36, 0), shade(WOOD, 0.35)) for i in range(1, n)]
    seams += [(RRect(i * 128 + 30, 22, 60, 2, 0), shade(WOOD, 0.2)) for i in range(n)]
    c.part(RRect(4, 4, w - 8, 36, 10), WOOD, patches=seams, shade_amt=0.18, hi_mode="rim")
    for i in range(n):
        nails(c, [(i * 128 + 14, 14), (i * 128 + 114, 14)], 3)
    # brackets under the board
    for x in (40, w - 40):
        c.part(poly([(x - 14, 38), (x + 14, 38), (x, 60)]), WOOD_D, shade_amt=0.15, hi=False, sw=5)
    return c.svg()


def moving_platform():
    c = Canvas(384, 64)
    c.part(RRect(4, 6, 376, 52, 14), METAL,
           patches=[(RRect(4, 6, 376, 14, 0), light(METAL, 0.25))] +
                   [(poly([(x, 44), (x + 16, 44), (x + 30, 58), (x + 14, 58)]), "#ffd23f") for x in range(10, 370, 36)] +
                   [(RRect(4, 42, 376, 2, 0), OUTLINE)],
           shade_amt=0.18, hi=False)
    for x in (24, 132, 252, 360):
        c.part(Ellipse(x, 26, 6), light(METAL, 0.3), shade_amt=0.3, hi=False, sw=4)
    return c.svg()


def dropping_platform():
    c = Canvas(256, 64)
    col = "#d9a066"
    for i, (x0, x1) in enumerate(((4, 86), (90, 170), (174, 252))):
        pts = [(x0, 8), (x1, 6), (x1 - 2, 40), (x1 - 12, 46), (x1 - 30, 40), (x0 + 20, 48), (x0, 40)]
        c.part(poly(pts), col if i != 1 else shade(col, 0.08), patches=[(RRect(x0, 24, x1 - x0, 2, 0), shade(col, 0.25))],
               shade_amt=0.18, hi_mode="rim", sw=5)
        c.line("M%s 12 L%s 24 L%s 32" % (f(x0 + 30), f(x0 + 40), f(x0 + 34)), color=shade(col, 0.5), sw=3.5)
    for x, y in ((30, 56), (120, 58), (200, 54)):
        c.part(Ellipse(x, y, 5, 4), shade(col, 0.1), shade_amt=0.1, hi=False, sw=3.5)
    return c.svg()


def driftwood_bridge():
    c = Canvas(768, 64)
    col = "#cdb89a"
    x = 4
    i = 0
    while x < 760:
        w = 58 + (i * 37) % 30
        w = min(w, 764 - x)
        y0 = 8 + (i * 5) % 6
        c.part(RRect(x, y0, w, 40 - (i * 3) % 6, 14), col if i % 2 else mix(col, "#a08868", 0.3),
               patches=[(Ellipse(x + w * 0.6, y0 + 18, 6, 3), shade(col, 0.3))], shade_amt=0.2, hi_mode="rim", sw=5)
        i += 1
        x += w + 2
    for x in (130, 384, 640):
        c.part(RRect(x - 7, 4, 14, 50, 5), "#e8d29a", patches=[(RRect(x - 7, 28, 14, 2, 0), shade("#e8d29a", 0.3))],
               shade_amt=0.18, hi=False, sw=4.5)
    return c.svg()


def drawbridge():
    c = Canvas(768, 64)
    col = "#9a6a45"
    planks = [(RRect(x, 6, 2.5, 52, 0), shade(col, 0.35)) for x in range(64, 768, 64)]
    bands = [(RRect(x, 6, 18, 52, 0), "#6f7488") for x in (60, 370, 690)]
    c.part(RRect(4, 6, 760, 52, 8), col, patches=planks + bands, shade_amt=0.18, hi=False)
    for x in (69, 379, 699):
        for y in (16, 48):
            c.flat(Ellipse(x, y, 4), "#c9cfdc")
    return c.svg()


def slab():
    c = Canvas(256, 64)
    seams = [(RRect(126, 6, 3, 52, 0), shade(STONE, 0.3)), (RRect(4, 30, 252, 2.5, 0), shade(STONE, 0.3)),
             (RRect(64, 31, 3, 27, 0), shade(STONE, 0.3)), (RRect(190, 31, 3, 27, 0), shade(STONE, 0.3))]
    c.part(RRect(4, 6, 248, 52, 10), STONE, patches=seams, shade_amt=0.2, hi_mode="rim")
    return c.svg()


# ------------------------------------------------------------------ cage, barrier, vent, draft, burrow
def cage():
    c = Canvas(256, 256)
    for x in range(40, 230, 30):
        c.part(RRect(x - 5, 30, 10, 200, 5), "#8d93a8", shade_amt=0.2, hi=False, sw=5)
    c.part(RRect(16, 14, 224, 28, 12), "#6f7488", shade_amt=0.2, hi_mode="rim")
    c.part(RRect(16, 222, 224, 28, 12), "#6f7488", shade_amt=0.2, hi_mode="rim")
    c.part(capsule(128, 14, 128, 0, 6), "#6f7488", shade_amt=0, hi=False, sw=5)
    # padlock
    c.line("M114 140 L114 124 Q128 104 142 124 L142 140", sw=14)
    c.line("M114 140 L114 124 Q128 104 142 124 L142 140", color="#c9cfdc", sw=6)
    c.part(RRect(104, 136, 48, 40, 8), GOLD, shade_amt=0.22)
    c.flat(Ellipse(128, 152, 5), OUTLINE)
    c.part(RRect(126, 152, 4, 12, 2), OUTLINE, outline=False, shade_amt=0, hi=False)
    return c.svg()


def barrier_block():
    c = Canvas(128, 128)
    stripes = [(poly([(x, 122), (x + 24, 122), (x + 64, 6), (x + 40, 6)]), "#ffd23f") for x in (-40, 8, 56, 104)]
    c.part(RRect(6, 6, 116, 116, 12), "#6f7488", shade_amt=0.2, hi=False)
    c.part(RRect(20, 20, 88, 88, 6), "#3c3a52", patches=stripes, shade_amt=0.18, hi=False, sw=5)
    for x, y in ((14, 14), (114, 14), (14, 114), (114, 114)):
        c.flat(Ellipse(x, y, 4), "#c9cfdc")
    return c.svg()


def vent():
    c = Canvas(128, 128)
    c.part(RRect(8, 40, 112, 84, 12), "#6f7488", shade_amt=0.2, hi_mode="rim")
    slots = [(RRect(22, 56 + i * 16, 84, 8, 4), OUTLINE) for i in range(4)]
    c.part(RRect(18, 50, 92, 66, 8), "#4a4a60", patches=slots, shade_amt=0, hi=False, sw=5)
    for x in (40, 88):
        c.part(poly([(x - 14, 30), (x, 10), (x + 14, 30), (x + 6, 30), (x + 6, 38), (x - 6, 38), (x - 6, 30)]), "#7fe0ff",
               shade_amt=0.15, hi=False, sw=4.5)
    return c.svg()


def draft():
    """Translucent updraft that tiles in both directions: streaks are drawn again one tile up and down."""
    c = Canvas(128, 128)
    c.flat(RRect(0, 0, 128, 128, 0), "#bff4ff", opacity=0.22)
    streaks = [(20, 10, 46), (58, 70, 40), (96, 36, 52), (40, 100, 30), (110, 96, 26)]
    for x, y, L in streaks:
        for oy in (-128, 0, 128):
            c.line("M%s %s L%s %s" % (f(x), f(y + oy + L), f(x), f(y + oy)), color="#ffffff", sw=7, opacity=0.6)
    for x, y in ((40, 40), (88, 104)):
        for oy in (-128, 0, 128):
            c.line("M%s %s L%s %s L%s %s" % (f(x - 12), f(y + oy + 8), f(x), f(y + oy - 4), f(x + 12), f(y + oy + 8)),
                   color="#ffffff", sw=6, opacity=0.7)
    return c.svg()


def burrow():
    c = Canvas(128, 128)
    c.part(smooth([(2, 124), (14, 92), (40, 74), (88, 74), (114, 92), (126, 124)], k=0.4), "#9a6a45",
           patches=[(Ellipse(30, 96, 6, 4), shade("#9a6a45", 0.25)), (Ellipse(100, 104, 5, 3), shade("#9a6a45", 0.25))],
           shade_amt=0.2, hi_mode="rim")
    c.part(Ellipse(64, 112, 36, 18), "#2b2140", patches=[(Ellipse(64, 118, 30, 12), "#1a1428")], shade_amt=0, hi=False)
    for x, y in ((50, 108), (74, 108)):
        c.flat(Ellipse(x, y, 4, 5), "#ffe36e")
        c.flat(Ellipse(x + 1, y + 1, 2, 2.6), OUTLINE)
    return c.svg()


# ------------------------------------------------------------------ stump
def stump():
    """A cut tree stump about two tiles high (its cut face, where a key can wait, 1.8 tiles above
    its foot): bark with grooves, roots flaring over the ground, the pale face with its rings."""
    c = Canvas(192, 256)
    bark = "#8a5a3b"
    # roots flaring to both sides at the foot
    c.part(smooth([(4, 254), (22, 216), (52, 198), (70, 254)], k=0.35), bark, shade_amt=0.2, hi=False)
    c.part(smooth([(188, 254), (170, 216), (140, 198), (122, 254)], k=0.35), bark, shade_amt=0.2, hi=False)
    # the trunk, a little wider at its foot; grooves in the bark
    grooves = [(RRect(x, 40, 5, 204 - (x % 3) * 14, 2.5), shade(bark, 0.3)) for x in (56, 82, 108, 134)]
    c.part(smooth([(34, 252), (40, 140), (36, 26), (156, 26), (152, 140), (158, 252)], k=0.25), bark,
           patches=grooves, shade_amt=0.22, hi_mode="rim")
    # the cut face with its rings
    c.part(Ellipse(96, 24, 62, 16), "#e8c48c", shade_amt=0.12, hi=False)
    for rx, ry in ((44, 11), (28, 7), (12, 3.5)):
        c.flat(Ellipse(96, 24, rx, ry), "none", stroke=shade("#e8c48c", 0.3), sw=3)
    # a small mushroom at the foot
    c.part(RRect(150, 226, 10, 20, 4), "#f4ead8", shade_amt=0.15, hi=False, sw=4)
    c.part(smooth([(138, 230), (144, 212), (166, 212), (172, 230)], k=0.4), "#ef4b4b", shade_amt=0.2, sw=4)
    return c.svg()

def build():
    S = []
    S.append(Sprite("spring_rest", spring(1.0), 128, 128, (0.5, 0.0)))
    S.append(Sprite("spring_mid", spring(0.5), 128, 128, (0.5, 0.0)))
    S.append(Sprite("spring_pressed", spring(0.0), 128, 128, (0.5, 0.0)))
    S.append(Sprite("flag_start", flag_start(), 128, 256, (0.5, 0.0)))
    S.append(Sprite("checkpoint_down", checkpoint(0.0), 128, 256, (0.5, 0.0)))
    S.append(Sprite("checkpoint_raise_1", checkpoint(0.4), 128, 256, (0.5, 0.0)))
    S.append(Sprite("checkpoint_raise_2", checkpoint(0.75), 128, 256, (0.5, 0.0)))
    S.append(Sprite("checkpoint_up", checkpoint(1.0), 128, 256, (0.5, 0.0)))
    S.append(Sprite("flag_finish", flag_finish(), 128, 256, (0.5, 0.0)))
    S.append(Sprite("crate", crate(), 128, 128))
    for i in range(4):
        S.append(Sprite("crate_fragment_%d" % i, fragment(i), 64, 64))
    S.append(Sprite("lever_off", lever(False), 128, 128, (0.5, 0.0)))
    S.append(Sprite("lever_on", lever(True), 128, 128, (0.5, 0.0)))
    S.append(Sprite("sign", sign(), 128, 128, (0.5, 0.0)))
    S.append(Sprite("warning_post", warning_post(), 128, 128, (0.5, 0.0)))
    S.append(Sprite("plank", plank(), 384, 64))
    S.append(Sprite("moving_platform", moving_platform(), 384, 64))
    S.append(Sprite("dropping_platform", dropping_platform(), 256, 64))
    S.append(Sprite("cage", cage(), 256, 256))
    S.append(Sprite("barrier_block", barrier_block(), 128, 128))
    S.append(Sprite("driftwood_bridge", driftwood_bridge(), 768, 64))
    S.append(Sprite("drawbridge", drawbridge(), 768, 64))
    S.append(Sprite("slab", slab(), 256, 64))
    S.append(Sprite("vent", vent(), 128, 128))
    S.append(Sprite("draft", draft(), 128, 128))
    S.append(Sprite("burrow", burrow(), 128, 128))
    S.append(Sprite("stump", stump(), 192, 256, (0.5, 0.0)))
    clips = {
        "Spring": clip(["spring_pressed", "spring_mid", "spring_rest"], 20, False),
        "checkpoint_raise": clip(["checkpoint_down", "checkpoint_raise_1", "checkpoint_raise_2", "checkpoint_up"], 10, False),
    }
    return S, clips
