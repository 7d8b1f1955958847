# Enemies, bosses and their projectiles. Everything faces right like the dogs; the engine flips.
# Walkers stand on the bottom edge (pivot 0.5,0); flyers, swimmers and projectiles use a centre pivot.
import math

from svgkit import Canvas, Ellipse, Path, RRect, capsule, smooth, poly, star_pts, rounded_star, shade, light, mix, OUTLINE, f
from pack import Sprite, clip

GOLD = "#ffcf3f"
WHITE = "#fffdf7"


def eye(c, x, y, r=9, look=(2, 1), kind="open", brow=None, sclera=WHITE, pupil=OUTLINE, sw=5):
    """A cartoon eye. brow: angle in degrees of an angry brow (positive tilts down toward the front)."""
    if kind == "x":
        k = r * 0.7
        c.line("M%s %s L%s %s M%s %s L%s %s" % (f(x - k), f(y - k), f(x + k), f(y + k), f(x - k), f(y + k), f(x + k), f(y - k)),
               sw=sw)
        return
    if kind == "shut":
        c.line("M%s %s Q%s %s %s %s" % (f(x - r), f(y), f(x), f(y + r * 0.7), f(x + r), f(y)), sw=sw)
        return
    c.part(Ellipse(x, y, r, r * 1.12), sclera, shade_amt=0.12, hi=False, sw=sw)
    px, py = x + look[0] * r * 0.25, y + look[1] * r * 0.2
    c.flat(Ellipse(px, py, r * 0.52, r * 0.62), OUTLINE)
    c.flat(Ellipse(px + r * 0.2, py - r * 0.25, r * 0.2), "#ffffff")
    if brow is not None:
        a = math.radians(brow)
        dx, dy = math.cos(a) * r * 1.1, math.sin(a) * r * 1.1
        c.line("M%s %s L%s %s" % (f(x - dx), f(y - r * 1.25 - dy), f(x + dx), f(y - r * 1.25 + dy)), sw=sw + 1)


def flash(c, w, h, amt):
    """Hurt flash: a pale wash over the whole frame, kept inside the silhouette by the sprite's alpha in-engine."""
    return  # the engine tints on hurt; frames show the pose only


# ------------------------------------------------------------------ critter (meadow walker)
CRIT = "#ff8a3d"
CRIT_SPIKE = "#d9462f"
CRIT_BELLY = "#ffe2b8"


def critter(pose):
    c = Canvas(128, 128)
    t = pose.get("t", 0)
    sq = pose.get("squash", 1.0)
    bob = pose.get("bob", 0)
    lean = pose.get("lean", 0)
    # feet
    for i, ph in enumerate((0, math.pi)):
        dx = pose.get("stride", 0) * math.sin(t + ph)
        lift = max(0, math.cos(t + ph)) * pose.get("lift", 0)
        col = CRIT_SPIKE if i == 0 else shade(CRIT_SPIKE, 0.25)
        c.part(Ellipse(52 + i * 26 + dx, 116 - lift, 13, 8), col, shade_amt=0.2)
    c.push("translate(0 %s) rotate(%s 64 120) translate(64 120) scale(%s %s) translate(-64 -120)" % (
        f(bob), f(lean), f(2 - sq), f(sq)))
    # spiky back
    pts = []
    n = 9
    for i in range(n * 2 + 1):
        a = math.radians(150 + i * (215.0 / (n * 2)))
        r = 50 if i % 2 == 0 else 40
        if i % 2 == 0:
            r += 3 * math.sin(t * 2 + i)
        pts.append((60 + r * math.cos(a), 80 + r * 0.9 * math.sin(a)))
    pts.append((62, 92))
    c.part(poly(pts), CRIT_SPIKE, shade_amt=0.2, hi=False)
    c.part(Ellipse(64, 84, 44, 36), CRIT, patches=[(Ellipse(84, 100, 28, 22), CRIT_BELLY)], shade_amt=0.22)
    # ears
    c.part(Ellipse(70, 50, 9, 8), CRIT, patches=[(Ellipse(71, 51, 4, 4), "#ff9fb0")], shade_amt=0.2, hi=False)
    k = pose.get("eyes", "open")
    brow = pose.get("brow", 14)
    eye(c, 84, 72, 9, kind=k, brow=brow)
    eye(c, 104, 74, 8, kind=k, brow=brow)
    c.part(Ellipse(112, 88, 6, 5), "#ff6f8a", shade_amt=0.2, sw=4)
    m = pose.get("mouth", "grin")
    if m == "grin":
        c.line("M92 96 Q101 101 109 95", sw=4.5)
        c.part(poly([(97, 98), (101, 98), (99, 104)]), WHITE, shade_amt=0, hi=False, sw=3)
    elif m == "open":
        c.part(smooth([(90, 94), (110, 92), (106, 106), (94, 106)]), "#7a2940",
               patches=[(Ellipse(100, 106, 7, 4), "#ff7a9a")], shade_amt=0, hi=False, sw=4.5)
        c.part(poly([(94, 94), (99, 94), (96, 100)]), WHITE, shade_amt=0, hi=False, sw=3)
    elif m == "ouch":
        c.part(Ellipse(101, 99, 6, 5), "#7a2940", shade_amt=0, hi=False, sw=4.5)
    c.pop()
    return c.svg()


def critter_set():
    walk = [critter(dict(t=i / 4 * 2 * math.pi, stride=9, lift=5, bob=-2 * abs(math.sin(i / 4 * 2 * math.pi)),
                         lean=3 * math.sin(i / 4 * 2 * math.pi))) for i in range(4)]
    idle = [critter(dict(squash=1.0 + 0.03 * s, t=s)) for s in (0, 1)]
    attack = [critter(dict(lean=-6, squash=0.94, brow=24)), critter(dict(lean=10, mouth="open", brow=26, squash=1.04)),
              critter(dict(lean=5, mouth="open", brow=22))]
    hurt = [critter(dict(squash=0.78, eyes="x", mouth="ouch", brow=None)), critter(dict(squash=0.9, eyes="x", mouth="ouch", brow=None))]
    return dict(walk=walk, idle=idle, attack=attack, hurt=hurt), (128, 128), (0.5, 0.0)


# ------------------------------------------------------------------ beetle (bouncing, rolling mover)
SHELL = "#e8463c"
SPOT = "#ffd23f"
BEETLE_DARK = "#4a2d5c"


def beetle(pose):
    c = Canvas(128, 128)
    t = pose.get("t", 0)
    bob = pose.get("bob", 0)
    if pose.get("ball") is not None:
        # rolled up: a spotted ball whose spots turn with the roll
        rot = pose["ball"]
        sq = pose.get("squash", 1.0)
        c.push("translate(64 124) scale(%s %s) translate(-64 -124)" % (f(2 - sq), f(sq)))
        spots = []
        for i in range(5):
            a = math.radians(rot + i * 72)
            spots.append((Ellipse(64 + 24 * math.cos(a), 80 + 24 * math.sin(a), 9, 9), SPOT))
        spots.append((Ellipse(64, 80, 8), SPOT))
        c.part(Ellipse(64, 80, 42), SHELL, patches=spots, shade_amt=0.24)
        c.line("M%s %s L%s %s" % (f(64 + 42 * math.cos(math.radians(rot + 36))), f(80 + 42 * math.sin(math.radians(rot + 36))),
                                  f(64 - 42 * math.cos(math.radians(rot + 36))), f(80 - 42 * math.sin(math.radians(rot + 36)))),
               sw=5)
        c.pop()
        return c.svg()
    flip = pose.get("flip", False)
    if flip:
        c.push("translate(0 170) scale(1 -1)")
    # legs (three visible), alternating
    for i, x in enumerate((40, 64, 88)):
        ph = t + i * 2.1
        dx = 7 * math.sin(ph) * pose.get("walk", 1)
        lift = max(0, math.cos(ph)) * 5 * pose.get("walk", 1)
        col = BEETLE_DARK
        c.part(capsule(x, 100, x + dx, 118 - lift, 5.5), col, shade_amt=0.15, hi=False, sw=5)
    c.push("translate(0 %s)" % f(bob))
    # head with big eyes on the right
    c.part(Ellipse(100, 92, 20, 18), BEETLE_DARK, shade_amt=0.2)
    for ax in (0, 1):
        c.line("M%s 78 Q%s 62 %s 58" % (f(98 + ax * 6), f(104 + ax * 8), f(110 + ax * 6)), sw=4.5)
        c.part(Ellipse(110 + ax * 6, 58, 5), SPOT, shade_amt=0.2, sw=4)
    # shell dome
    spots = [(Ellipse(44, 72, 9, 8), SPOT), (Ellipse(72, 64, 10, 9), SPOT), (Ellipse(60, 90, 8, 7), SPOT),
             (Ellipse(30, 92, 6, 6), SPOT)]
    c.part(smooth([(18, 104), (20, 74), (40, 52), (70, 48), (94, 62), (104, 88), (100, 106), (60, 110)]), SHELL, patches=spots,
           shade_amt=0.24)
    c.line("M40 54 Q60 80 56 108", sw=5)
    k = pose.get("eyes", "open")
    eye(c, 104, 88, 7.5, kind=k, brow=pose.get("brow", 18))
    eye(c, 116, 90, 6.5, kind=k, brow=pose.get("brow", 18))
    c.pop()
    if flip:
        c.pop()
    return c.svg()


def beetle_set():
    walk = [beetle(dict(t=i / 4 * 2 * math.pi, bob=-2 * abs(math.sin(i / 4 * 2 * math.pi)))) for i in range(4)]
    idle = [beetle(dict(walk=0)), beetle(dict(walk=0, bob=1))]
    attack = [beetle(dict(ball=a, squash=s)) for a, s in ((0, 0.9), (90, 1.06), (180, 1.0), (270, 0.95))]
    hurt = [beetle(dict(flip=True, eyes="x", t=0)), beetle(dict(flip=True, eyes="x", t=2))]
    return dict(walk=walk, idle=idle, attack=attack, hurt=hurt), (128, 128), (0.5, 0.0)


# ------------------------------------------------------------------ goblin archer
GOB = "#93c95a"
HOOD = "#d9503f"
TUNIC = "#8a5a3b"
WOOD = "#a8683a"


def archer(pose):
    c = Canvas(128, 192)
    t = pose.get("t", 0)
    bob = pose.get("bob", 0)
    draw = pose.get("draw", 0.0)  # 0 = relaxed bow, 1 = fully drawn
    # legs
    for i, ph in enumerate((0, math.pi)):
        a = pose.get("stride", 0) * math.sin(t + ph)
        col = "#5b3b2a" if i == 0 else shade("#5b3b2a", 0.3)
        c.push("rotate(%s %s 140)" % (f(-a), 56 + i * 14))
        c.part(capsule(56 + i * 14, 140, 56 + i * 14, 170, 8), col, shade_amt=0.18, hi=False)
        c.part(Ellipse(62 + i * 14, 178, 13, 8), "#3f2b25", shade_amt=0.2)
        c.pop()
    c.push("translate(0 %s)" % f(bob))
    # quiver on the back
    c.push("rotate(-20 40 110)")
    c.part(RRect(28, 92, 20, 48, 8), "#6b4a8a", shade_amt=0.2)
    for i in range(3):
        c.part(poly([(31 + i * 6, 92), (35 + i * 6, 80), (39 + i * 6, 92)]), "#ff5e5e", shade_amt=0, hi=False, sw=4)
    c.pop()
    # body (tunic) and belt
    c.part(smooth([(38, 150), (42, 112), (62, 98), (84, 104), (92, 130), (90, 152), (64, 158)]), TUNIC,
           patches=[(RRect(36, 132, 60, 9), "#4a3340")], shade_amt=0.22)
    c.part(RRect(60, 130, 12, 12, 3), GOLD, shade_amt=0.2, hi=False, sw=4)
    # head: big goblin head in a red hood
    hx, hy = 68, 70
    c.push("rotate(%s 64 100)" % f(pose.get("hrot", 0)))
    c.part(smooth([(22, 66), (44, 62), (38, 72)]), GOB, shade_amt=0.2)  # back ear
    c.part(smooth([(38, 96), (30, 60), (48, 30), (78, 24), (100, 42), (104, 76), (92, 100), (64, 106)]), HOOD, shade_amt=0.22)
    c.part(Ellipse(hx + 6, hy + 6, 28, 26), GOB, shade_amt=0.22)
    c.part(smooth([(96, 70), (122, 56), (104, 80)], k=0.3), GOB, shade_amt=0.2)  # front ear pokes out of the hood
    c.part(smooth([(44, 52), (58, 40), (80, 38), (100, 50), (96, 56), (70, 50), (50, 60)]), HOOD, shade_amt=0.15, hi=False)
    k = pose.get("eyes", "open")
    eye(c, 76, 70, 8, kind=k, brow=pose.get("brow", 20), sclera="#fff6a8")
    eye(c, 94, 72, 7, kind=k, brow=pose.get("brow", 20), sclera="#fff6a8")
    c.part(smooth([(88, 78), (106, 82), (98, 90)], k=0.4), shade(GOB, 0.1), shade_amt=0.2, sw=5)  # nose
    if pose.get("mouth") == "ouch":
        c.part(Ellipse(84, 94, 6, 5), "#7a2940", shade_amt=0, hi=False, sw=4)
    else:
        c.line("M74 92 Q84 98 94 92", sw=4.5)
        c.part(poly([(78, 94), (82, 94), (80, 99)]), WHITE, shade_amt=0, hi=False, sw=3)
    c.pop()
    # bow held out front; the string pulls back with draw
    bx = 104
    pull = 24 * draw
    c.line("M%s 94 Q%s 128 %s 162" % (f(bx), f(bx + 24), f(bx)), sw=12)
    c.line("M%s 94 Q%s 128 %s 162" % (f(bx), f(bx + 24), f(bx)), color=WOOD, sw=6)
    c.line("M%s 96 L%s 128 L%s 160" % (f(bx + 1), f(bx - pull), f(bx + 1)), color="#f4efe6", sw=2.5)
    if pose.get("arrow", False):
        ax = bx - pull
        c.line("M%s 128 L%s 128" % (f(ax), f(ax + 36)), sw=8)
        c.line("M%s 128 L%s 128" % (f(ax), f(ax + 36)), color="#c8925a", sw=3.5)
        c.part(poly([(ax + 34, 122), (ax + 46, 128), (ax + 34, 134)]), "#b8c0d0", shade_amt=0, hi=False, sw=4)
    # arms: front hand on the bow, back hand on the string
    c.part(capsule(78, 112, bx, 128, 6.5), GOB, shade_amt=0.15, hi=False, sw=5)
    c.part(Ellipse(bx, 128, 7), GOB, shade_amt=0.15, hi=False, sw=5)
    c.part(capsule(66, 114, bx - pull + 2, 128, 6.5), shade(GOB, 0.1), shade_amt=0.15, hi=False, sw=5)
    c.part(Ellipse(bx - pull + 2, 128, 6.5), shade(GOB, 0.1), shade_amt=0.15, hi=False, sw=5)
    c.pop()
    return c.svg()


def archer_set():
    walk = [archer(dict(t=i / 4 * 2 * math.pi, stride=22, bob=-3 * abs(math.sin(i / 4 * 2 * math.pi)))) for i in range(4)]
    idle = [archer(dict()), archer(dict(bob=1.5, hrot=2))]
    attack = [archer(dict(draw=0.5, arrow=True, brow=26)), archer(dict(draw=1.0, arrow=True, brow=30, hrot=-3)),
              archer(dict(draw=0.0, brow=18, hrot=3))]
    # The quick shot: a snap draw with a hop, the head thrown back.
    release = [archer(dict(draw=0.8, arrow=True, brow=34, hrot=-8, bob=-4)),
               archer(dict(draw=1.0, arrow=True, brow=34, hrot=-12, bob=-6)),
               archer(dict(draw=0.0, brow=24, hrot=6, bob=-2))]
    hurt = [archer(dict(eyes="x", mouth="ouch", hrot=-10, brow=None)), archer(dict(eyes="x", mouth="ouch", hrot=-5, brow=None))]
    return dict(walk=walk, idle=idle, attack=attack, release=release, hurt=hurt), (128, 192), (0.5, 0.0)


# ------------------------------------------------------------------ bomber bee
BEE = "#ffcf3f"


def bomb_shapes(c, x, y, r=16, spark=0):
    c.line("M%s %s Q%s %s %s %s" % (f(x + r * 0.4), f(y - r * 0.9), f(x + r * 0.9), f(y - r * 1.6), f(x + r * 0.5), f(y - r * 1.9)),
           sw=9)
    c.line("M%s %s Q%s %s %s %s" % (f(x + r * 0.4), f(y - r * 0.9), f(x + r * 0.9), f(y - r * 1.6), f(x + r * 0.5), f(y - r * 1.9)),
           color="#c8a070", sw=4)
    c.part(Ellipse(x, y, r), "#4a4160", shade_amt=0.3, hi_amt=0.6)
    c.part(RRect(x - r * 0.15, y - r * 1.15, r * 0.7, r * 0.45, 2), "#8d93a8", shade_amt=0.2, hi=False, sw=4)
    sx, sy = x + r * 0.5, y - r * 1.95
    rs = r * (0.55 + 0.2 * spark)
    c.part(rounded_star(sx, sy, rs, rs * 0.45, 6, rot=spark * 30), "#ffd23f",
           patches=[(Ellipse(sx, sy, rs * 0.35), "#ffffff")], shade_amt=0, hi=False, sw=3.5)


def bee(pose):
    c = Canvas(128, 128)
    wing = pose.get("wing", 0)
    bob = pose.get("bob", 0)
    c.push("translate(0 %s) rotate(%s 64 64)" % (f(bob), f(pose.get("tilt", 0))))
    # back wing
    c.push("rotate(%s 60 50)" % f(-10 - wing * 40))
    c.push(opacity=0.85)
    c.part(Ellipse(46, 30, 22, 13), "#c9ecff", shade_amt=0.1, hi=False, sw=5)
    c.pop()
    c.pop()
    if pose.get("bomb"):
        bomb_shapes(c, 56, 108, 13, pose.get("spark", 0))
    # stinger and body
    c.part(poly([(18, 70), (4, 78), (20, 82)]), "#4a4160", shade_amt=0, hi=False, sw=5)
    stripes = [(RRect(30, 40, 12, 60), OUTLINE), (RRect(54, 40, 12, 60), OUTLINE)]
    c.part(Ellipse(54, 72, 38, 28), BEE, patches=stripes, shade_amt=0.2)
    # legs holding the bomb
    for x in (48, 62):
        c.line("M%s 96 L%s 104" % (f(x), f(x - 2)), sw=5)
    # head
    c.part(Ellipse(94, 62, 22, 21), BEE, shade_amt=0.2)
    for ax in (0, 1):
        c.line("M%s 44 Q%s 26 %s 22" % (f(90 + ax * 10), f(96 + ax * 12), f(104 + ax * 12)), sw=4.5)
        c.part(Ellipse(104 + ax * 12, 22, 5), OUTLINE, outline=False, shade_amt=0, hi_amt=0.5)
    k = pose.get("eyes", "open")
    eye(c, 96, 58, 8, kind=k, brow=pose.get("brow", 16))
    eye(c, 110, 60, 6.5, kind=k, brow=pose.get("brow", 16))
    if pose.get("eyes") == "x":
        c.part(Ellipse(104, 76, 5, 4), "#7a2940", shade_amt=0, hi=False, sw=4)
    else:
        c.line("M96 74 Q104 79 111 73", sw=4.5)
    c.flat(Ellipse(90, 70, 5, 3), "#ff8fa8", opacity=0.6)
    # front wing, translucent
    c.push("rotate(%s 62 50)" % f(-20 - wing * 50))
    c.push(opacity=0.88)
    c.part(Ellipse(50, 28, 26, 15), "#e4f6ff", shade_amt=0.1, hi=False, sw=5)
    c.line("M30 30 Q50 24 72 30", color="#9ccfee", sw=3)
    c.pop()
    c.pop()
    c.pop()
    return c.svg()


def bee_set():
    walk = [bee(dict(wing=w, bob=b, bomb=True)) for w, b in ((0, 0), (1, -2), (0.3, -1), (-0.4, 1))]
    idle = [bee(dict(wing=w, bob=b, bomb=True)) for w, b in ((0, 0), (1, -1))]
    attack = [bee(dict(wing=1, bomb=True, brow=26, tilt=-6, spark=1)), bee(dict(wing=0, bomb=False, brow=26, tilt=4)),
              bee(dict(wing=0.8, bomb=False, brow=20))]
    hurt = [bee(dict(wing=0.2, eyes="x", brow=None, tilt=20)), bee(dict(wing=0.7, eyes="x", brow=None, tilt=12))]
    return dict(walk=walk, idle=idle, attack=attack, hurt=hurt), (128, 128), (0.5, 0.5)


# ------------------------------------------------------------------ leaping fish
FISH = "#ff6b3d"
FIN = "#ffb13d"


def fish(pose):
    c = Canvas(128, 128)
    wig = pose.get("wig", 0)
    c.push("rotate(%s 64 64)" % f(pose.get("tilt", 0)))
    # tail fin swings around the tail root
    c.push("rotate(%s 28 64)" % f(wig * 22))
    c.part(smooth([(32, 64), (6, 40), (12, 64), (6, 88)], k=0.4), FIN, shade_amt=0.2)
    c.pop()
    c.part(smooth([(48, 44), (64, 20), (84, 24), (80, 44)], k=0.4), FIN, shade_amt=0.2)  # dorsal fin
    c.part(smooth([(24, 64), (44, 40), (80, 36), (110, 50), (118, 66), (108, 84), (76, 92), (42, 86)]), FISH,
           patches=[(Ellipse(74, 88, 40, 14), "#ffd9a0"), (Ellipse(58, 58, 6, 14), shade(FISH, 0.2)),
                    (Ellipse(44, 62, 5, 12), shade(FISH, 0.2))], shade_amt=0.2)
    c.push("rotate(%s 68 80)" % f(-20 + wig * 14))
    c.part(smooth([(64, 78), (52, 96), (74, 88)], k=0.4), FIN, shade_amt=0.15, hi=False, sw=5)
    c.pop()
    m = pose.get("mouth", "closed")
    if m == "open":
        c.part(smooth([(100, 64), (124, 56), (122, 82), (104, 76)], k=0.3), "#7a2940",
               patches=[(poly([(108, 60), (112, 68), (116, 58)]), WHITE), (poly([(108, 78), (112, 70), (116, 80)]), WHITE)],
               shade_amt=0, hi=False, sw=5)
    else:
        c.line("M100 70 Q108 74 116 68", sw=4.5)
        c.part(poly([(104, 71), (108, 72), (106, 77)]), WHITE, shade_amt=0, hi=False, sw=3)
    eye(c, 90, 54, 10, kind=pose.get("eyes", "open"), brow=pose.get("brow", 16))
    c.pop()
    return c.svg()


def fish_set():
    walk = [fish(dict(wig=w)) for w in (0, 1, 0, -1)]
    idle = [fish(dict(wig=w)) for w in (0.4, -0.4)]
    attack = [fish(dict(wig=0.5, mouth="open", brow=24)), fish(dict(wig=-0.5, mouth="closed", brow=24)),
              fish(dict(wig=0.5, mouth="open", brow=26))]
    hurt = [fish(dict(eyes="x", brow=None, tilt=-14, mouth="open")), fish(dict(eyes="x", brow=None, tilt=-6))]
    return dict(walk=walk, idle=idle, attack=attack, hurt=hurt), (128, 128), (0.5, 0.5)


# ------------------------------------------------------------------ crabs: the Crab King and his brood
CRAB = "#ee4a3a"
CRAB_BELLY = "#ffb08a"


def crab_body(c, s, pose, crown=True, cx=192, ground=314):
    """Crab drawn at scale s around centre x cx with feet on `ground`."""
    t = pose.get("t", 0)
    bob = pose.get("bob", 0)

    def P(x, y):
        return (cx + x * s, ground + y * s)
    # legs: three per side, behind the body
    for side in (-1, 1):
        for i in range(3):
            ph = t + i * 2.0 + (0 if side > 0 else math.pi)
            lift = max(0, math.sin(ph)) * 10 * pose.get("walk", 0)
            sx, sy = P(side * (40 + i * 18), -70)
            kx, ky = P(side * (70 + i * 22), -62 - lift)
            fx, fy = P(side * (80 + i * 22) + side * 6 * math.cos(ph) * pose.get("walk", 0), -6 - lift)
            col = shade(CRAB, 0.18 + 0.06 * i)
            c.part(capsule(sx, sy + bob, kx, ky + bob, 9 * s), col, shade_amt=0.15, hi=False, sw=6)
            c.part(capsule(kx, ky + bob, fx, fy, 8 * s), col, shade_amt=0.15, hi=False, sw=6)
    c.push("translate(0 %s)" % f(bob))
    # eye stalks
    eyes = pose.get("eyes", "open")
    for side in (-1, 1):
        ex, ey = P(side * 77, -176)
        bx, by = P(side * 52, -130)
        c.part(capsule(bx, by, ex, ey + 10 * s, 7 * s), CRAB, shade_amt=0.15, hi=False)
        eye(c, ex, ey, 17 * s, look=(2, 1), kind=eyes, brow=pose.get("brow", 18) * (1 if side > 0 else -1)
            if pose.get("brow", 18) is not None else None, sw=max(4, 6 * s))
    # body shell
    x0, y0 = P(-110, -150)
    spots = [(Ellipse(*P(-50, -120), 12 * s, 9 * s), light(CRAB, 0.3)), (Ellipse(*P(40, -126), 10 * s, 8 * s), light(CRAB, 0.3)),
             (Ellipse(*P(0, -62), 70 * s, 24 * s), CRAB_BELLY)]
    c.part(smooth([P(-112, -88), P(-96, -132), P(-50, -150), P(0, -154), P(50, -150), P(96, -132), P(112, -88), P(90, -50),
                   P(0, -38), P(-90, -50)]), CRAB, patches=spots, shade_amt=0.22)
    # mouth
    m = pose.get("mouth", "frown")
    if m == "frown":
        c.line("M%s %s Q%s %s %s %s" % (*[f(v) for v in P(-26, -78)], *[f(v) for v in P(0, -92)], *[f(v) for v in P(26, -78)]),
               sw=6)
    elif m == "open":
        mp = smooth([P(-28, -96), P(28, -96), P(20, -70), P(-20, -70)])
        c.part(mp, "#7a2940", patches=[(Ellipse(*P(0, -70), 16 * s, 8 * s), "#ff7a9a")], shade_amt=0, hi=False)
    elif m == "ouch":
        c.part(Ellipse(*P(0, -82), 12 * s, 10 * s), "#7a2940", shade_amt=0, hi=False)
    if crown:
        tilt = pose.get("crown_tilt", 0)
        cxp, cyp = P(0, -152)
        # a big crown so the king reads as the boss at a glance
        c.push("rotate(%s %s %s) translate(%s %s) scale(1.2) translate(%s %s)" % (
            f(tilt), f(cxp), f(cyp), f(cxp), f(cyp), f(-cxp), f(-cyp)))
        pts = [P(-30, -150), P(-36, -194), P(-17, -174), P(0, -202), P(17, -174), P(36, -194), P(30, -150)]
        c.part(poly(pts), GOLD, patches=[(RRect(*P(-40, -164), 80 * s, 14 * s), "#ffb020")], shade_amt=0.2, hi_mode="rim")
        for gx, gc in ((-15, "#4fc3ff"), (0, "#ff4d6d"), (15, "#5ee07a")):
            c.part(Ellipse(*P(gx, -157), 4.5 * s), gc, shade_amt=0.2, hi=False, sw=4)
        for px_ in (-36, 0, 36):
            c.part(Ellipse(*P(px_, -196 if px_ else -204), 6 * s), "#fff6c0", shade_amt=0.1, hi=False, sw=4)
        c.pop()
    # claws
    for side in (-1, 1):
        raise_ = pose.get("claw_raise", 0)
        opn = pose.get("claw_open", 0.3) + (0.3 * math.sin(t * 2 + side) if pose.get("snap") else 0)
        ax, ay = P(side * 96, -96)
        hx, hy = P(side * (132 + 6 * raise_), -150 - 40 * raise_)
        c.part(capsule(ax, ay, hx, hy, 12 * s), shade(CRAB, 0.08), shade_amt=0.15, hi=False)
        c.push("translate(%s %s) rotate(%s) scale(%s 1)" % (f(hx), f(hy), f(-20 * raise_ * side), side))
        # pincer: big fixed finger and a moving finger that opens
        c.part(smooth([(-30 * s, 10 * s), (-28 * s, -30 * s), (0, -52 * s), (30 * s, -44 * s), (14 * s, -22 * s),
                       (20 * s, 6 * s), (0, 24 * s)]), CRAB, patches=[(Ellipse(-10 * s, 0, 10 * s, 14 * s), light(CRAB, 0.25))],
               shade_amt=0.2)
        c.push("rotate(%s %s %s)" % (f(opn * 40), f(14 * s), f(4 * s)))
        c.part(smooth([(10 * s, 4 * s), (40 * s, -14 * s), (46 * s, 2 * s), (26 * s, 18 * s)]), CRAB, shade_amt=0.2, hi=False)
        c.pop()
        c.pop()
    c.pop()


def crab(pose):
    c = Canvas(384, 320)
    crab_body(c, 1.0, pose)
    if pose.get("bubble"):
        c.part(Ellipse(192, 212, 22), "#bfefff", shade_amt=0.12, hi_amt=0.8)
    return c.svg()


def crab_set():
    walk = [crab(dict(t=i / 4 * 2 * math.pi, walk=1, bob=-4 * abs(math.sin(i / 4 * 2 * math.pi)))) for i in range(4)]
    idle = [crab(dict(t=i, snap=True, bob=[0, 2, 0, -1][i])) for i in range(4)]
    attack = [crab(dict(claw_raise=0.6, claw_open=0.8, brow=28, mouth="frown")),
              crab(dict(claw_raise=1.0, claw_open=1.0, brow=30, mouth="open")),
              crab(dict(claw_raise=0.8, claw_open=0.5, brow=30, mouth="open", bubble=True)),
              crab(dict(claw_raise=0.3, claw_open=0.2, brow=24, mouth="frown"))]
    hurt = [crab(dict(eyes="x", brow=None, mouth="ouch", crown_tilt=-14, bob=6, claw_open=0.9)),
            crab(dict(eyes="x", brow=None, mouth="ouch", crown_tilt=10, bob=3, claw_open=0.6))]
    return dict(walk=walk, idle=idle, attack=attack, hurt=hurt), (384, 320), (0.5, 0.0)


def brood(pose):
    c = Canvas(160, 112)
    crab_body(c, 0.42, pose, crown=False, cx=80, ground=108)
    return c.svg()


def brood_set():
    walk = [brood(dict(t=i / 4 * 2 * math.pi, walk=1, bob=-2 * abs(math.sin(i / 4 * 2 * math.pi)))) for i in range(4)]
    idle = [brood(dict(t=i, snap=True)) for i in range(2)]
    attack = [brood(dict(claw_raise=0.8, claw_open=1.0, brow=28, mouth="open")), brood(dict(claw_raise=0.3, claw_open=0.2, brow=28))]
    hurt = [brood(dict(eyes="x", brow=None, mouth="ouch", bob=2)), brood(dict(eyes="x", brow=None, mouth="ouch"))]
    return dict(walk=walk, idle=idle, attack=attack, hurt=hurt), (160, 112), (0.5, 0.0)


# ------------------------------------------------------------------ orc boss
ORC = "#86b04e"
ORC_TUNIC = "#a0522d"
STEEL = "#a9b2c6"


def orc(pose):
    c = Canvas(320, 384)
    c.push("translate(-12 0)")
    t = pose.get("t", 0)
    bob = pose.get("bob", 0)
    club = pose.get("club", 0)  # degrees of the club swing (negative raised back)
    # legs
    for i, ph in enumerate((math.pi, 0)):
        a = pose.get("stride", 0) * math.sin(t + ph)
        x = 124 + i * 56
        col = "#5a4a6a" if i == 0 else shade("#5a4a6a", 0.3)
        c.push("rotate(%s %s 270)" % (f(-a), x))
        c.part(capsule(x, 260, x, 340, 22), col, shade_amt=0.2, hi=False)
        c.part(smooth([(x - 30, 376), (x - 28, 348), (x + 10, 340), (x + 40, 356), (x + 40, 378)]), "#4a3340", shade_amt=0.2)
        c.pop()
    c.push("translate(0 %s)" % f(bob))
    # back arm
    c.part(capsule(120, 170, 92, 250, 20), shade(ORC, 0.2), shade_amt=0.15, hi=False)
    c.part(Ellipse(92, 256, 22), shade(ORC, 0.2), shade_amt=0.15, hi=False)
    # body: big belly under a leather tunic with a belt
    c.part(smooth([(96, 290), (88, 200), (120, 150), (200, 146), (238, 190), (240, 290), (170, 310)]), ORC_TUNIC,
           patches=[(Ellipse(178, 236, 52, 56), ORC), (RRect(80, 270, 170, 24), "#4a3340")], shade_amt=0.22)
    c.part(RRect(156, 266, 34, 32, 6), GOLD, shade_amt=0.2, hi=False)
    c.part(poly([(120, 150), (150, 146), (126, 250), (100, 240)]), "#6b4a3a", shade_amt=0.15, hi=False)  # strap
    # head with tusks, under a horned helmet
    c.push("rotate(%s 176 150)" % f(pose.get("hrot", 0)))
    c.part(Ellipse(184, 110, 62, 54), ORC, shade_amt=0.2)
    c.part(smooth([(118, 104), (96, 84), (126, 92)], k=0.3), ORC, shade_amt=0.15)  # ear
    # brow ridge + eyes
    k = pose.get("eyes", "open")
    if k == "dizzy":
        for ex in (176, 218):
            c.line("M%s 102 m0 0 Q%s 88 %s 100 Q%s 112 %s 100 Q%s 94 %s 102" % (
                f(ex - 10), f(ex), f(ex + 12), f(ex), f(ex - 8), f(ex + 2), f(ex + 4)), sw=5)
    else:
        eye(c, 178, 104, 13, kind=k, brow=pose.get("brow", 18), sclera="#fff3a0")
        eye(c, 220, 106, 11, kind=k, brow=pose.get("brow", 18), sclera="#fff3a0")
    c.part(Ellipse(214, 128, 16, 12), shade(ORC, 0.12), shade_amt=0.2, sw=5)  # nose
    m = pose.get("mouth", "grr")
    if m == "roar":
        c.part(smooth([(176, 140), (232, 138), (226, 168), (184, 168)]), "#7a2940",
               patches=[(Ellipse(206, 168, 16, 8), "#ff7a9a")], shade_amt=0, hi=False)
    else:
        c.line("M178 150 Q204 144 232 150", sw=6)
    for tx in (186, 226):
        c.part(poly([(tx - 6, 152), (tx + 6, 152), (tx, 132)]), "#fff4d6", shade_amt=0.1, hi=False, sw=4.5)
    # helmet
    tilt = pose.get("helm_tilt", 0)
    c.push("rotate(%s 184 80)" % f(tilt))
    c.part(smooth([(114, 90), (122, 46), (184, 22), (246, 46), (254, 90), (184, 80)]), STEEL,
           patches=[(RRect(110, 76, 150, 16), shade(STEEL, 0.2))], shade_amt=0.22, hi_mode="rim")
    for hx_ in (128, 240):
        sd = -1 if hx_ < 184 else 1
        c.part(smooth([(hx_ - 10 * sd, 56), (hx_ + 22 * sd, 30), (hx_ + 30 * sd, 10), (hx_ + 38 * sd, 34), (hx_ + 14 * sd, 70)], k=0.4),
               "#fff0c8", shade_amt=0.2)
    for rx in (140, 170, 200, 230):
        c.flat(Ellipse(rx, 84, 3.5), shade(STEEL, 0.45))
    c.pop()
    c.pop()
    # front arm swinging the club around the shoulder
    c.push("rotate(%s 226 176)" % f(club))
    c.part(capsule(252, 106, 268, 236, 16), WOOD, patches=[(RRect(240, 80, 48, 20, 6), "#7a4a2a")], shade_amt=0.2)
    c.part(Ellipse(266, 96, 30, 36), WOOD, shade_amt=0.22)
    for sx, sy in ((246, 80), (286, 88), (270, 66), (290, 110)):
        c.part(poly([(sx - 5, sy), (sx, sy - 10), (sx + 5, sy)]), "#d8dce8", shade_amt=0, hi=False, sw=4)
    c.part(capsule(228, 176, 262, 226, 20), ORC, shade_amt=0.15, hi=False)
    c.part(Ellipse(262, 228, 22), ORC, shade_amt=0.15)
    c.pop()
    c.pop()
    c.pop()
    return c.svg()


def orc_set():
    walk = [orc(dict(t=i / 4 * 2 * math.pi, stride=16, bob=-5 * abs(math.sin(i / 4 * 2 * math.pi)), club=16 + 4 * math.sin(i)))
            for i in range(4)]
    idle = [orc(dict(bob=0, club=16)), orc(dict(bob=3, club=19, hrot=2))]
    attack = [orc(dict(club=-4, brow=30, mouth="roar", hrot=-6)), orc(dict(club=50, brow=30, mouth="roar", hrot=4, bob=4)),
              orc(dict(club=92, brow=26, hrot=6, bob=8))]
    hurt = [orc(dict(eyes="dizzy", mouth="grr", helm_tilt=-12, hrot=-6, bob=6, club=30)),
            orc(dict(eyes="dizzy", mouth="grr", helm_tilt=8, hrot=4, bob=4, club=26))]
    return dict(walk=walk, idle=idle, attack=attack, hurt=hurt), (320, 384), (0.5, 0.0)


# ------------------------------------------------------------------ imp
IMP = "#e2467a"


def imp(pose):
    c = Canvas(128, 128)
    sq = pose.get("squash", 1.0)
    up = pose.get("up", 0)
    c.push("translate(0 %s) translate(64 122) scale(%s %s) translate(-64 -122)" % (f(-up), f(2 - sq), f(sq)))
    # tail and bat wings
    c.line("M34 96 Q14 96 12 76", sw=9)
    c.line("M34 96 Q14 96 12 76", color=IMP, sw=4)
    c.part(poly([(12, 66), (6, 78), (18, 76)]), IMP, shade_amt=0, hi=False, sw=4)
    w = pose.get("wing", 0)
    c.push("rotate(%s 44 70)" % f(-w * 25))
    c.part(smooth([(44, 70), (14, 42), (20, 60), (10, 66), (24, 76)], k=0.2), "#8a3ad0", shade_amt=0.15, hi=False, sw=5)
    c.pop()
    for x in (48, 78):
        c.part(Ellipse(x, 116, 12, 7), shade(IMP, 0.3), shade_amt=0.2, hi=False)
    c.part(smooth([(30, 100), (32, 64), (64, 44), (98, 56), (104, 92), (90, 116), (42, 116)]), IMP,
           patches=[(Ellipse(76, 100, 22, 14), "#ffb3c8")], shade_amt=0.22)
    for hx_, d in ((50, -1), (84, 1)):
        c.part(smooth([(hx_ - 8, 52), (hx_ + d * 6, 26), (hx_ + 10, 50)], k=0.3), "#fff0c8", shade_amt=0.2, hi=False, sw=5)
    k = pose.get("eyes", "open")
    eye(c, 66, 74, 9, kind=k, brow=pose.get("brow", 22), sclera="#fff6a8")
    eye(c, 88, 76, 8, kind=k, brow=pose.get("brow", 22), sclera="#fff6a8")
    if k == "x":
        c.part(Ellipse(80, 96, 6, 5), "#7a2940", shade_amt=0, hi=False, sw=4)
    else:
        c.line("M66 92 Q80 102 96 90", sw=4.5)
        c.part(poly([(72, 95), (77, 96), (74, 102)]), WHITE, shade_amt=0, hi=False, sw=3)
        c.part(poly([(86, 96), (91, 94), (89, 101)]), WHITE, shade_amt=0, hi=False, sw=3)
    c.pop()
    return c.svg()


def imp_set():
    walk = [imp(dict(squash=s, up=u, wing=w)) for s, u, w in ((0.82, 0, 0), (1.12, 10, 1), (1.05, 18, 0.4), (0.95, 6, -0.4))]
    idle = [imp(dict(squash=1.0)), imp(dict(squash=0.96, wing=0.6))]
    attack = [imp(dict(squash=0.8, brow=30)), imp(dict(squash=1.15, up=8, brow=30, wing=1))]
    hurt = [imp(dict(squash=0.75, eyes="x", brow=None)), imp(dict(squash=0.9, eyes="x", brow=None))]
    return dict(walk=walk, idle=idle, attack=attack, hurt=hurt), (128, 128), (0.5, 0.0)


# ------------------------------------------------------------------ projectiles and daze stars
def arrow():
    # Drawn pointing up: the game turns an arrow so that its own up axis runs along its flight.
    c = Canvas(32, 96)
    c.line("M16 84 L16 20", sw=10)
    c.line("M16 84 L16 20", color="#c8925a", sw=4.5)
    c.part(poly([(6, 24), (16, 4), (26, 24), (16, 19)]), "#b8c0d0", shade_amt=0.2, hi=False, sw=4.5)
    c.part(poly([(6, 90), (12, 74), (16, 72), (16, 88)]), "#ff5e5e", shade_amt=0, hi=False, sw=4)
    c.part(poly([(26, 90), (20, 74), (16, 72), (16, 88)]), shade("#ff5e5e", 0.2), shade_amt=0, hi=False, sw=4)
    return c.svg()


def boss_bullet():
    c = Canvas(96, 96)
    c.part(Ellipse(48, 48, 36), "#bfefff", shade_amt=0.14, hi=False)
    c.flat(Ellipse(36, 34, 11, 7), "#ffffff", opacity=0.9)
    c.flat(Ellipse(62, 64, 4), "#ffffff", opacity=0.7)
    return c.svg()


def bomb():
    c = Canvas(96, 96)
    bomb_shapes(c, 44, 58, 28, 1)
    return c.svg()


def daze(i):
    c = Canvas(128, 64)
    for k in range(3):
        a = math.radians(i * 40 + k * 120)
        x, y = 64 + 44 * math.cos(a), 32 + 14 * math.sin(a)
        s = 0.75 + 0.25 * math.sin(a)
        c.part(rounded_star(x, y, 18 * s, 8.5 * s, 5, rot=-90 + i * 20), GOLD, shade_amt=0.18, hi=False, sw=4.5)
    return c.svg()


def build():
    sprites, clips = [], {}
    sets = {"critter": critter_set, "beetle": beetle_set, "archer": archer_set, "bee": bee_set, "fish": fish_set,
            "crab": crab_set, "orc": orc_set, "brood": brood_set, "imp": imp_set}
    fps = {"walk": 8, "idle": 4, "attack": 10, "release": 12, "hurt": 8}
    loops = {"walk": True, "idle": True, "attack": False, "release": False, "hurt": False}
    for name, fn in sets.items():
        anims, (w, h), pivot = fn()
        for an, svgs in anims.items():
            names = []
            for i, s in enumerate(svgs):
                nm = "%s_%s_%d" % (name, an, i)
                sprites.append(Sprite(nm, s, w, h, pivot))
                names.append(nm)
            f_ = fps[an]
            if name == "bee" and an in ("walk", "idle"):
                f_ = 16  # wings buzz
            clips["%s_%s" % (name, an)] = clip(names, f_, loops[an])
    sprites.append(Sprite("arrow", arrow(), 32, 96, (0.5, 0.5)))
    sprites.append(Sprite("boss_bullet", boss_bullet(), 96, 96, (0.5, 0.5)))
    sprites.append(Sprite("bomb", bomb(), 96, 96, (0.5, 0.5)))
    names = []
    for i in range(3):
        nm = "daze_stars_%d" % i
        sprites.append(Sprite(nm, daze(i), 128, 64, (0.5, 0.5)))
        names.append(nm)
    clips["daze"] = clip(names, 10, True)
    sprites.append(Sprite("daze_stars", daze(0), 128, 64, (0.5, 0.5)))
    return sprites, clips
