# Short effect animations (dust, sparkles, splash, bang, poof, key sparkle, stomp stars), 128x128, centre pivot.
import math

from svgkit import Canvas, Ellipse, Path, RRect, smooth, poly, rounded_star, star_pts, shade, light, mix, OUTLINE, f
from pack import Sprite, clip

GOLD = "#ffcf3f"


def glint(c, x, y, r, col="#ffffff", op=1.0):
    """Four-point twinkle."""
    k = r * 0.22
    d = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(x), f(y - r), f(x + k), f(y - k), f(x + r), f(y), f(x + k), f(y + k), f(x), f(y + r),
        f(x - k), f(y + k), f(x - r), f(y), f(x - k), f(y - k), f(x), f(y - r))
    c.flat(Path(d), col, opacity=op)


def dust(i):
    c = Canvas(128, 128)
    t = i / 4
    op = 1 - t * 0.8
    c.push(opacity=op)
    blobs = []
    for k, (dx, dy, r) in enumerate(((-26, 10, 16), (0, 4, 20), (26, 10, 16), (-12, -8, 12), (14, -10, 11))):
        s = 0.6 + t * 0.6
        x = 64 + dx * (0.6 + t * 0.8)
        y = 80 + dy * (0.6 + t) - t * 18
        blobs.append(Ellipse(x, y, r * s))
    c.part(blobs, "#eadfcf", shade_amt=0.18, hi=False, sw=4)
    c.pop()
    return c.svg()


def sparkle(i):
    c = Canvas(128, 128)
    sizes = [0.3, 0.8, 1.0, 0.6, 0.2]
    s = sizes[i]
    glint(c, 64, 64, 40 * s, "#ffffff")
    glint(c, 64, 64, 24 * s, "#fff3a0")
    for k in range(4):
        a = math.radians(45 + k * 90 + i * 12)
        d = 26 + i * 7
        glint(c, 64 + d * math.cos(a), 64 + d * math.sin(a), 9 * (1 - i / 5) + 2, "#fff3a0", 0.9)
    return c.svg()


def splash(i):
    c = Canvas(128, 128)
    t = i / 5
    col = "#6fd0ff"
    h = [0.5, 1.0, 0.9, 0.6, 0.3, 0.1][i]
    if h > 0.15:
        pts = [(26, 116), (30, 116 - 40 * h), (40, 104 - 20 * h), (50, 116 - 62 * h), (64, 106 - 26 * h), (78, 116 - 62 * h),
               (88, 104 - 20 * h), (98, 116 - 40 * h), (102, 116)]
        c.part(smooth(pts, k=0.3), col, patches=[(RRect(0, 108, 128, 20, 0), light(col, 0.35))], shade_amt=0.18, hi=False, sw=4.5)
    for k, (vx, vy) in enumerate(((-34, -70), (-16, -96), (16, -92), (36, -66), (0, -104))):
        x = 64 + vx * (0.3 + t * 0.9)
        y = 112 + vy * (0.3 + t) + 120 * t * t
        r = 7 * (1 - t * 0.6)
        if y < 124 and i > 0:
            c.part(Ellipse(x, y, r, r * 1.2), light(col, 0.2), shade_amt=0, hi=False, sw=4)
    c.flat(Ellipse(64, 118, 40 + 14 * t, 7), "#ffffff", opacity=0.5 * (1 - t))
    return c.svg()


def bang(i):
    c = Canvas(128, 128)
    s = [0.55, 1.0, 0.9, 0.6][i]
    op = [1, 1, 0.85, 0.5][i]
    c.push(opacity=op)
    c.part(poly(star_pts(64, 64, 56 * s, 30 * s, 9, rot=-90 + i * 10)), "#ff8a3d", shade_amt=0, hi=False, sw=5)
    c.part(poly(star_pts(64, 64, 38 * s, 22 * s, 9, rot=-70 + i * 10)), "#ffe36e", shade_amt=0, hi=False, sw=0.01)
    c.flat(Ellipse(64, 64, 14 * s), "#ffffff")
    c.pop()
    return c.svg()


def poof(i):
    c = Canvas(128, 128)
    t = i / 4
    op = 1 - t * 0.7
    c.push(opacity=op)
    n = 7
    blobs = []
    for k in range(n):
        a = math.radians(k * 360 / n + 20)
        d = 10 + 34 * t
        r = (18 - 8 * t) * (1 if k % 2 else 0.8)
        if t > 0.7:
            r *= 0.8
        blobs.append(Ellipse(64 + d * math.cos(a), 64 + d * math.sin(a), r))
    if t < 0.6:
        blobs.append(Ellipse(64, 64, 28 * (1 - t) + 6))
    c.part(blobs, "#f1ecff", shade_amt=0.16, hi=False, sw=4)
    for k in range(3):
        a = math.radians(k * 120 + 60 + i * 25)
        glint(c, 64 + (30 + 20 * t) * math.cos(a), 64 + (30 + 20 * t) * math.sin(a), 8, "#ffffff")
    c.pop()
    return c.svg()


def key_sparkle(i):
    c = Canvas(128, 128)
    for k in range(6):
        a = math.radians(k * 60 + i * 18)
        d = 20 + 6 * i
        s = (1 - abs(i - 2) / 3) * (0.7 if k % 2 else 1)
        glint(c, 64 + d * math.cos(a), 64 + d * math.sin(a), 14 * s + 3, GOLD if k % 2 else "#ffffff")
    glint(c, 64, 64, 30 * (1 - i / 5) + 4, "#fff3a0")
    return c.svg()


def stomp_star(i):
    c = Canvas(128, 128)
    t = i / 3
    for k in range(5):
        a = math.radians(-90 + k * 72)
        d = 16 + 34 * t
        s = 1.5 - 0.6 * t
        c.part(rounded_star(64 + d * math.cos(a), 64 + d * math.sin(a), 13 * s, 6 * s, 5, rot=-90 + i * 25), GOLD,
               shade_amt=0.15, hi=False, sw=4)
    if i < 2:
        c.flat(Ellipse(64, 64, 18 * (1 - t)), "#ffffff", opacity=0.8)
    return c.svg()


def build():
    sprites, clips = [], {}
    effect_table = [("dust", dust, 5, 14), ("sparkle", sparkle, 5, 14), ("splash", splash, 6, 14), ("bang", bang, 4, 14),
            ("poof", poof, 5, 14), ("key_sparkle", key_sparkle, 5, 12), ("stomp_star", stomp_star, 4, 14)]
    for name, fn, n, fps in effect_table:
        names = []
        for i in range(n):
            nm = "%s_%d" % (name, i)
            sprites.append(Sprite(nm, fn(i), 128, 128))
            names.append(nm)
        clips[name] = clip(names, fps, False)
    return sprites, clips
