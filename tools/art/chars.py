# The three playable dogs: one rig, three breeds, identical proportions and timings.
# Frames are 160x128 (2x), facing right, paws on the bottom edge; the engine flips for left.
import math

from svgkit import Canvas, Ellipse, Path, RRect, capsule, smooth, poly, shade, light, mix, OUTLINE, f
from pack import Sprite, clip

W, H = 160, 128
GROUND = 123.5

BREEDS = {
    "dog1": dict(  # sandy terrier, the hero
        base="#f2a541", mark="#fff0cf", dark="#b86a2a", collar="#e8434f", tag="#ffcf3f",
        ears="hang", tail="stub", muzzle="#fff0cf", belly=True, blaze=False, paws=None, mask=False, brows=True,
        iris=None),
    "dog2": dict(  # black-and-white collie
        base="#4a4560", mark="#fbf7ff", dark="#35304a", collar="#3fa7ff", tag="#ffcf3f",
        ears="tip", tail="plume", muzzle="#fbf7ff", belly=True, blaze=True, paws="#fbf7ff", mask=False, brows=False,
        iris=None),
    "dog3": dict(  # grey husky
        base="#98a3bb", mark="#fbfbff", dark="#5f6a85", collar="#4fcf6a", tag="#ffcf3f",
        ears="prick", tail="curl", muzzle="#fbfbff", belly=True, blaze=False, paws="#fbfbff", mask=True, brows=False,
        iris="#59c7ff"),
}

TONGUE = "#ff7a9a"
BONE = "#fff4d6"


def bone_shapes(cx, cy, length, thick, ang=0):
    """A cartoon bone as a union of a bar and four knobs, rotated by ang degrees."""
    r = thick * 0.62
    hl = length / 2 - r * 0.6
    a = math.radians(ang)
    ca, sa = math.cos(a), math.sin(a)

    def p(x, y):
        return (cx + x * ca - y * sa, cy + x * sa + y * ca)
    shapes = [capsule(*p(-hl, 0), *p(hl, 0), thick / 2)]
    for sx in (-1, 1):
        for sy in (-1, 1):
            x, y = p(sx * hl, sy * r * 0.75)
            shapes.append(Ellipse(x, y, r))
    return shapes


def draw_bone(c, cx, cy, length=40, thick=12, ang=0, sw=None):
    kw = {} if sw is None else {"sw": sw}
    c.part(bone_shapes(cx, cy, length, thick, ang), BONE, shade_amt=0.22, hi_mode="spot", hi_amt=0.8, **kw)


def _leg(c, b, hx, hy, ang, near, length=26, bend=0):
    """One leg swinging around its hip; ang > 0 swings the paw forward (to the right)."""
    col = b["base"] if near else shade(b["base"], 0.3)
    paw = (b["paws"] or b["base"])
    paw = paw if near else shade(paw, 0.3)
    c.push("rotate(%s %s %s)" % (f(-ang), f(hx), f(hy)))
    kx, ky = hx, hy + length * 0.55
    fx, fy = hx + bend, hy + length
    if bend:
        c.part(capsule(kx, ky, fx, fy, 7.5), col, hi=near, shade_amt=0.18)
        c.part(capsule(hx, hy, kx, ky, 8.5), col, hi=near, shade_amt=0.18)
    else:
        c.part(capsule(hx, hy, fx, fy, 8), col, hi=near, shade_amt=0.18)
    c.part(Ellipse(fx + 3.5, fy + 1, 10.5, 7), paw, hi=near, shade_amt=0.22)
    c.pop()


def _tail(c, b, rot):
    bx, by = 44, 76
    t = b["tail"]
    if t == "plume":
        rot = -rot * 0.6
    c.push("rotate(%s %s %s)" % (f(rot), bx, by))
    if t == "stub":
        c.part(smooth([(48, 84), (36, 74), (27, 60), (24, 46), (30, 40), (38, 44), (44, 58), (54, 72)]), b["base"],
               shade_amt=0.22)
    elif t == "plume":
        tip = Ellipse(10, 92, 12, 10)
        c.part(smooth([(48, 74), (34, 76), (20, 84), (6, 96), (4, 104), (16, 100), (30, 94), (48, 86)]), b["base"],
               patches=[(tip, b["mark"])], shade_amt=0.22)
    elif t == "curl":
        c.part(smooth([(48, 80), (34, 70), (30, 54), (40, 42), (54, 44), (58, 54), (50, 58), (44, 54), (42, 62), (52, 72)]),
               b["base"], patches=[(Ellipse(52, 50, 8, 8), b["mark"])], shade_amt=0.22)
    c.pop()


def _ear(c, b, near, rot, dx=0):
    col = b["base"] if near else shade(b["base"], 0.32)
    tipc = b["dark"] if near else shade(b["dark"], 0.3)
    e = b["ears"]
    px, py = 100 + dx, 30
    c.push("rotate(%s %s %s)" % (f(rot), f(px), f(py)))
    if e == "hang":
        c.pop()
        # floppy ears hang from the crown and swing back with speed, so they rotate the other way
        c.push("rotate(%s %s %s)" % (f(-rot * 1.6), f(98 + dx), f(27)))
        shp = smooth([(87 + dx, 32), (96 + dx, 23), (107 + dx, 27), (108 + dx, 42), (103 + dx, 57), (93 + dx, 58),
                      (86 + dx, 46)])
        c.part(shp, col, patches=[(Ellipse(97 + dx, 58, 12, 8), tipc)], shade_amt=0.2)
    elif e == "tip":
        shp = smooth([(90 + dx, 34), (93 + dx, 16), (102 + dx, 8), (115 + dx, 10), (121 + dx, 20), (113 + dx, 22),
                      (106 + dx, 20), (106 + dx, 32)])
        c.part(shp, col, patches=[(Ellipse(118 + dx, 17, 8, 6), b["dark"] if near else tipc)], shade_amt=0.2)
    elif e == "prick":
        shp = smooth([(88 + dx, 36), (92 + dx, 20), (100 + dx, 7), (110 + dx, 16), (116 + dx, 32)], k=0.35)
        inner = smooth([(95 + dx, 33), (97 + dx, 21), (101 + dx, 14), (107 + dx, 21), (109 + dx, 31)], k=0.35)
        c.part(shp, col, patches=[(inner, mix("#ffb3c4", col, 0.15 if near else 0.5))], shade_amt=0.2)
    c.pop()


def _eye(c, b, kind, x=113, y=45):
    if kind == "closed":
        c.line("M%s %s Q%s %s %s %s" % (f(x - 7), f(y + 1), f(x), f(y + 7), f(x + 7), f(y + 1)), sw=4.5)
        return
    if kind == "hurt":
        c.line("M%s %s L%s %s L%s %s" % (f(x - 6), f(y - 6), f(x + 4), f(y), f(x - 6), f(y + 6)), sw=4.5)
        return
    if kind == "squint":
        c.line("M%s %s Q%s %s %s %s" % (f(x - 7), f(y + 3), f(x), f(y - 5), f(x + 7), f(y + 3)), sw=4.5)
        return
    c.flat(Ellipse(x, y, 6.5, 8.5), OUTLINE)
    if b["iris"]:
        c.flat(Ellipse(x + 0.5, y + 1, 4.2, 6), b["iris"])
        c.flat(Ellipse(x + 1, y + 1.5, 2.4, 3.6), OUTLINE)
    c.flat(Ellipse(x + 2, y - 3.5, 2.8), "#ffffff")
    c.flat(Ellipse(x - 2.5, y + 3.5, 1.3), "#ffffff")


def _head(c, b, pose):
    hx, hy = 104, 50
    face = []
    if b["blaze"]:
        face.append((smooth([(106, 70), (104, 40), (108, 24), (114, 22), (116, 40), (118, 70)]), b["mark"]))
    if b["mask"]:
        face.append((smooth([(82, 66), (96, 56), (106, 52), (112, 56), (120, 54), (134, 60), (130, 84), (90, 84)]), b["mark"]))
        face.append((Ellipse(111, 38, 7, 4), b["mark"]))
    c.part(Ellipse(hx, hy, 29, 27), b["base"], patches=face, shade_amt=0.22)
    # cheek fluff that overlaps the neck so the head reads round and soft
    mouth = pose.get("mouth", "smile")
    if mouth == "tongue":
        c.part(smooth([(124, 68), (136, 67), (137, 78), (131, 86), (125, 80)]), TONGUE, shade_amt=0.18, hi=False, sw=5)
    if mouth in ("open", "ouch"):
        # lower jaw dropped: draw it before the snout so the snout overlaps it
        c.part(smooth([(114, 66), (138, 64), (140, 72), (128, 80), (116, 76)]), b["muzzle"], shade_amt=0.25, hi=False)
    sn = Ellipse(127, 60, 17, 12.5)
    c.part(sn, b["muzzle"], shade_amt=0.2, hi_mode="spot")
    if mouth in ("open", "ouch"):
        c.part(smooth([(118, 68), (138, 66), (136, 73), (126, 76)]), "#7a2940", patches=[(Ellipse(128, 75, 7, 4), TONGUE)],
               shade_amt=0, hi=False, sw=4.5)
    # nose
    c.part(Ellipse(141.5, 54.5, 7.5, 6), OUTLINE, outline=False, shade_amt=0, hi_mode="spot", hi_amt=0.7)
    if mouth in ("smile", "tongue", "bone"):
        c.line("M141 60 Q141 67 134 67 Q127 67 124 63", sw=4)
    # eye, brow, cheek
    _eye(c, b, pose.get("eyes", "open"))
    if b["brows"] or pose.get("brow"):
        c.line("M106 33 Q112 30 119 33", sw=4.5, color=shade(b["base"], 0.75))
    c.flat(Ellipse(112, 61, 6, 3.6), "#ff8fa8", opacity=0.55)


def draw_dog(c, b, pose):
    bx, by = pose.get("bx", 0), pose.get("by", 0)
    # +2 px so the paw outlines touch the frame's bottom edge, where the pivot is
    c.push("translate(%s %s) rotate(%s 74 96)" % (f(bx), f(by + 2), f(pose.get("rot", 0))))
    legs = pose.get("legs", (0, 0, 0, 0))  # front-near, front-far, back-near, back-far
    bends = pose.get("bends", (0, 0, 0, 0))
    _tail(c, b, pose.get("tail", 0))
    # far legs first, slightly darker, so the near pair reads in front
    _leg(c, b, 98, 87, legs[1], False, bend=bends[1])
    _leg(c, b, 56, 87, legs[3], False, bend=bends[3])
    sy = pose.get("breath", 1.0)
    c.push("translate(0 %s) scale(1 %s)" % (f(104 * (1 - sy)), f(sy)))
    belly = [(Ellipse(80, 100, 26, 10), b["mark"])] if b["belly"] else []
    c.part(Ellipse(72, 84, 34, 21), b["base"], patches=belly, shade_amt=0.24)
    c.pop()
    _leg(c, b, 50, 88, legs[2], True, bend=bends[2])
    _leg(c, b, 92, 88, legs[0], True, bend=bends[0])
    # head group turns around the neck
    c.push("translate(%s %s) rotate(%s 92 72)" % (f(pose.get("hx", 0)), f(pose.get("hy", 0)), f(pose.get("hrot", 0))))
    # collar sits under the chin, behind the head, and turns with it
    c.push("rotate(-24 90 86)")
    c.part(RRect(74, 80, 32, 11, 5.5), b["collar"], shade_amt=0.25, hi_mode="rim")
    c.pop()
    c.part(Ellipse(96, 96, 5.5), b["tag"], shade_amt=0.25, sw=4.5)
    c.push("translate(0 3)")
    _ear(c, b, False, pose.get("ear", 0) - 8, dx=-12)
    _head(c, b, pose)
    _ear(c, b, True, pose.get("ear", 0))
    if pose.get("mouth") == "bone":
        draw_bone(c, 130, 68, 44, 12, 8)
    c.pop()
    c.pop()
    c.pop()
    for extra in pose.get("fx", []):
        extra(c)


def poses():
    P = {}
    # idle: breathing, tail wag, a slow ear twitch
    P["idle"] = []
    for i in range(4):
        t = i / 4 * 2 * math.pi
        P["idle"].append(dict(breath=1 + 0.025 * math.sin(t), hy=1.2 * math.sin(t), tail=18 * math.sin(t),
                              ear=3 * math.sin(t + 1), mouth="tongue" if i in (1, 2) else "smile"))
    # run: bounding gait, front pair and back pair in opposite phase
    P["run"] = []
    for i in range(8):
        t = i / 8 * 2 * math.pi
        A = 42
        P["run"].append(dict(
            legs=(A * math.sin(t), A * math.sin(t - 0.7), -A * math.sin(t), -A * math.sin(t - 0.7)),
            bends=(4, 4, -4, -4),
            by=-5 * max(0, math.sin(2 * t + 0.5)) - 1, rot=-5 * math.sin(t), hy=1.5 * math.sin(2 * t),
            tail=-20 + 12 * math.sin(2 * t), ear=-12 + 10 * math.sin(2 * t + 1.2), mouth="tongue",
            hrot=2 * math.sin(t)))
    P["jump"] = [
        dict(legs=(55, 40, -50, -35), by=1, rot=-12, tail=-25, ear=-22, mouth="smile", hrot=-4),
        dict(legs=(70, 55, 60, 45), bends=(-6, -6, 6, 6), by=-3, rot=-6, tail=-30, ear=-28, mouth="smile", hrot=-2),
    ]
    P["fall"] = [
        dict(legs=(25, 15, -30, -20), by=-3, rot=8, tail=-10, ear=-34, mouth="open", hrot=6),
        dict(legs=(32, 22, -36, -26), by=-3, rot=10, tail=-4, ear=-44, mouth="open", hrot=8),
    ]
    P["hurt"] = [dict(legs=(-30, -20, 30, 20), by=2, rot=-12, tail=-40, ear=-40, eyes="hurt", mouth="ouch",
                      hrot=-6, hx=-4)]
    P["throw"] = [
        dict(legs=(-10, -4, 14, 8), rot=-6, hrot=-22, hx=-4, tail=-10, ear=-6, mouth="bone", eyes="squint"),
        dict(legs=(30, 22, -24, -16), rot=6, hrot=10, hx=0, hy=2, tail=-26, ear=-26, mouth="open",
             fx=[lambda c: draw_bone(c, 140, 40, 28, 10, -25)]),
        dict(legs=(16, 10, -10, -6), rot=3, hrot=6, hx=2, tail=-16, ear=-14, mouth="smile"),
    ]
    return P


def portrait(b):
    """Front-facing bust for the character selection (256x256)."""
    c = Canvas(256, 256)
    base, mark = b["base"], b["mark"]
    # chest and shoulders
    c.part(smooth([(52, 256), (62, 196), (96, 170), (160, 170), (194, 196), (204, 256)]), base,
           patches=[(Ellipse(128, 236, 44, 46), mark)] if b["belly"] else [], shade_amt=0.22)
    # ears behind the head
    e = b["ears"]
    for s in (-1, 1):
        if e == "prick":
            shp = smooth([(128 + s * 34, 74), (128 + s * 58, 14), (128 + s * 90, 88)], k=0.3)
            inner = smooth([(128 + s * 46, 74), (128 + s * 59, 34), (128 + s * 78, 82)], k=0.3)
            c.part(shp, base, patches=[(inner, "#ffb3c4")], shade_amt=0.2)
        elif e == "tip":
            shp = smooth([(128 + s * 30, 70), (128 + s * 52, 18), (128 + s * 86, 30), (128 + s * 92, 54), (128 + s * 74, 84)])
            c.part(shp, base, patches=[(Ellipse(128 + s * 82, 36, 16, 14), b["dark"])], shade_amt=0.2)
        else:
            shp = smooth([(128 + s * 30, 70), (128 + s * 56, 28), (128 + s * 94, 44), (128 + s * 100, 84), (128 + s * 84, 90),
                          (128 + s * 70, 74)])
            c.part(shp, base, patches=[(Ellipse(128 + s * 96, 80, 16, 16), b["dark"])], shade_amt=0.2)
    face = []
    if b["blaze"]:
        face.append((smooth([(112, 160), (116, 100), (122, 62), (134, 62), (140, 100), (144, 160)]), mark))
    if b["mask"]:
        face.append((smooth([(60, 140), (84, 112), (112, 118), (128, 96), (144, 118), (172, 112), (196, 140), (176, 180),
                             (80, 180)]), mark))
        for s in (-1, 1):
            face.append((Ellipse(128 + s * 30, 86, 12, 7), mark))
    c.part(Ellipse(128, 124, 72, 64), base, patches=face, shade_amt=0.2)
    # collar
    c.part(smooth([(72, 176), (128, 192), (184, 176), (186, 192), (128, 210), (70, 192)], k=0.3), b["collar"],
           shade_amt=0.25, hi_mode="rim")
    c.part(Ellipse(128, 214, 11), b["tag"], shade_amt=0.25)
    # muzzle, nose, mouth, tongue
    c.part(smooth([(128, 190), (104, 186), (98, 160), (110, 140), (128, 136), (146, 140), (158, 160), (152, 186)]), TONGUE,
           shade_amt=0.18, hi=False)
    c.part(Ellipse(128, 150, 40, 27), b["muzzle"], shade_amt=0.16)
    c.line("M128 142 L128 156 M106 154 Q116 166 128 156 Q140 166 150 154", sw=5)
    c.part(Ellipse(128, 134, 14, 10), OUTLINE, outline=False, shade_amt=0, hi_amt=0.7)
    # eyes
    for s in (-1, 1):
        x, y = 128 + s * 30, 106
        c.flat(Ellipse(x, y, 11, 14), OUTLINE)
        if b["iris"]:
            c.flat(Ellipse(x, y + 2, 7.5, 10), b["iris"])
            c.flat(Ellipse(x, y + 3, 4.2, 6), OUTLINE)
        c.flat(Ellipse(x + 4, y - 6, 4.6), "#ffffff")
        c.flat(Ellipse(x - 4, y + 6, 2), "#ffffff")
        c.flat(Ellipse(x + s * 10, y + 26, 10, 6), "#ff8fa8", opacity=0.55)
        if b["brows"]:
            c.line("M%s 84 Q%s 78 %s 84" % (f(x - 10), f(x), f(x + 10)), sw=5, color=shade(base, 0.75))
    return c.svg()


def build():
    sprites, clips = [], {}
    P = poses()
    clip_table = [("idle", 6, True), ("run", 14, True), ("jump", 10, False), ("fall", 10, True), ("hurt", 10, False),
            ("throw", 15, False)]
    for dn, b in BREEDS.items():
        for anim, fps, loop in clip_table:
            names = []
            for i, pose in enumerate(P[anim]):
                c = Canvas(W, H)
                draw_dog(c, b, pose)
                nm = "%s_%s_%d" % (dn, anim, i)
                sprites.append(Sprite(nm, c.svg(), W, H, (0.5, 0.0)))
                names.append(nm)
            clips["%s_%s" % (dn, anim)] = clip(names, fps, loop)
        sprites.append(Sprite("%s_portrait" % dn, portrait(b), 256, 256, (0.5, 0.5)))
    return sprites, clips
