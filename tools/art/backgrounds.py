# Parallax backgrounds (sky, far, near per world, 1024x576, seamless left-right) and the painted world map.
# Seams: hills are sums of whole sine periods over the width, and every prop is drawn again one width left/right.
import math
import os
import random

from svgkit import Canvas, Ellipse, Path, RRect, capsule, smooth, poly, rounded_star, star_pts, shade, light, mix, OUTLINE, f
import pack

W, H = 1024, 576
SW1 = 4  # outline at 1x for the painted layers

SKY = {
    "meadow": ("#7fd0ff", "#d8f3ff"),
    "forest": ("#8fd6c8", "#e4f7e8"),
    "beach": ("#5fc4ff", "#ffeecf"),
    "caves": ("#241a3c", "#4a3a6e"),
    "castle": ("#7b6fc9", "#ffbf8f"),
}
FAR = {"meadow": "#9fd98a", "forest": "#5f9f7a", "beach": "#7fd6e0", "caves": "#3a2d5a", "castle": "#8a7fb8"}
NEAR = {"meadow": "#6cc644", "forest": "#3f8a4a", "beach": "#f6e6bf", "caves": "#4b4070", "castle": "#5c5a82"}


def wave(x, terms):
    return sum(a * math.sin(2 * math.pi * (k * x / W) + p) for a, k, p in terms)


def ridge(c, base, terms, col, sw=SW1, step=16, opacity=None):
    pts = [(x, base + wave(x, terms)) for x in range(-step, W + 2 * step, step)]
    d = "M%s %s " % (f(-step), f(H + 10)) + " ".join("L%s %s" % (f(x), f(y)) for x, y in pts) + " L%s %s Z" % (f(W + step), f(H + 10))
    shp = Path(d)
    c.part(shp, col, shade_amt=0, hi=False, sw=sw)


def wrapped(c, x, fn):
    for ox in (-W, 0, W):
        if -300 < x + ox < W + 300:
            fn(x + ox)


def cloud(c, x, y, s, col="#ffffff"):
    blobs = [Ellipse(x, y, 46 * s, 26 * s), Ellipse(x - 40 * s, y + 8 * s, 30 * s, 20 * s), Ellipse(x + 42 * s, y + 8 * s, 32 * s, 20 * s),
             Ellipse(x - 10 * s, y - 16 * s, 30 * s, 24 * s), RRect(x - 70 * s, y + 4 * s, 140 * s, 24 * s, 12 * s)]
    c.part(blobs, col, shade_amt=0.1, shade_dir=(0, 1), hi=False, sw=SW1)


def sky(world):
    top, bot = SKY[world]
    c = Canvas(W, H)
    c.raw('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
          '<stop offset="1" stop-color="%s"/></linearGradient></defs>' % (top, bot))
    c.raw('<rect x="0" y="0" width="%d" height="%d" fill="url(#sky)"/>' % (W, H))
    rnd = random.Random("sky-" + world)
    if world == "caves":
        # a cave ceiling glow: soft crystal lights far away
        for _ in range(26):
            x, y = rnd.uniform(0, W), rnd.uniform(20, H - 80)
            r = rnd.uniform(2, 5)
            col = rnd.choice(["#5ff0e0", "#ff6fd8", "#b39cff"])
            wrapped(c, x, lambda xx, y=y, r=r, col=col: (c.flat(Ellipse(xx, y, r * 4), col, opacity=0.12),
                                                         c.flat(Ellipse(xx, y, r), col, opacity=0.8)))
        for i in range(8):
            x = i * W / 8 + rnd.uniform(-30, 30)
            h = rnd.uniform(40, 120)
            wrapped(c, x, lambda xx, h=h: c.flat(poly([(xx - 30, -2), (xx + 30, -2), (xx, h)]), "#1a1230"))
        return c.svg()
    if world == "castle":
        c.part(Ellipse(800, 150, 60), "#fff3c8", shade_amt=0, hi=False, sw=0.01)
        for _ in range(30):
            x, y = rnd.uniform(0, W), rnd.uniform(10, 220)
            wrapped(c, x, lambda xx, y=y: c.flat(Path(star_pts(xx, y, 5, 2, 4) and poly(star_pts(xx, y, 5, 2, 4)).dd), "#fffbe8",
                                                  opacity=0.8))
    else:
        c.part(Ellipse(180, 110, 50), "#fff3a0", shade_amt=0, hi=False, sw=0.01)
        c.flat(Ellipse(180, 110, 74), "#fff3a0", opacity=0.25)
    for i in range(5):
        x = i * W / 5 + rnd.uniform(0, 80)
        y = rnd.uniform(80, 260)
        s = rnd.uniform(0.7, 1.2)
        col = "#ffffff" if world != "castle" else "#ffd9c8"
        wrapped(c, x, lambda xx, y=y, s=s, col=col: cloud(c, xx, y, s, col))
    return c.svg()


def far(world):
    c = Canvas(W, H)
    col = FAR[world]
    if world == "castle":
        ridge(c, 430, [(20, 2, 0.5), (12, 5, 1.2)], col)
        # distant towers
        for i in range(5):
            x = i * W / 5 + 60
            h = 120 + (i * 37) % 80
            wrapped(c, x, lambda xx, h=h: tower(c, xx, 440 - h, 50, h + 60, shade(col, 0.1)))
        ridge(c, 470, [(14, 3, 2.0), (8, 7, 0.3)], mix(col, "#6a6e8a", 0.4))
        return c.svg()
    if world == "caves":
        ridge(c, 380, [(40, 3, 0.4), (18, 7, 1.0)], col)
        for i in range(7):
            x = i * W / 7
            wrapped(c, x, lambda xx: c.part(poly([(xx - 40, 420), (xx - 10, 250), (xx + 30, 420)]), shade(col, 0.05), shade_amt=0,
                                            hi=False, sw=SW1))
        ridge(c, 450, [(20, 4, 2.0), (10, 9, 0.3)], mix(col, "#5b4f80", 0.5))
        return c.svg()
    if world == "beach":
        # sea line and distant islands
        c.flat(RRect(0, 360, W, H - 360, 0), "#58c7e8")
        c.line("M0 360 L%d 360" % W, sw=SW1)
        for x, w_, h in ((200, 160, 50), (640, 220, 70)):
            wrapped(c, x, lambda xx, w_=w_, h=h: c.part(smooth([(xx - w_ / 2, 362), (xx - w_ / 4, 362 - h), (xx + w_ / 5, 362 - h * 0.8),
                                                                (xx + w_ / 2, 362)], k=0.4), "#6fc79a", shade_amt=0, hi=False, sw=SW1))
        for i in range(8):
            y = 390 + i * 22
            c.line("M0 %d L%d %d" % (y, W, y), color="#ffffff", sw=2, opacity=0.25)
        return c.svg()
    ridge(c, 360, [(40, 2, 0.3), (22, 3, 1.7), (10, 7, 0.8)], col)
    if world == "forest":
        for i in range(14):
            x = i * W / 14 + (i * 29) % 40
            wrapped(c, x, lambda xx, i=i: pine(c, xx, 380 + (i * 13) % 30, 0.8 + (i % 3) * 0.15, shade(col, 0.12)))
    ridge(c, 420, [(24, 3, 2.4), (12, 5, 0.1)], mix(col, NEAR[world], 0.4))
    return c.svg()


def tower(c, x, y, w, h, col):
    c.part(RRect(x - w / 2, y, w, h, 2), col, shade_amt=0, hi=False, sw=SW1)
    for k in range(3):
        c.part(RRect(x - w / 2 + k * w / 3 + 2, y - 12, w / 3 - 6, 14, 1), col, shade_amt=0, hi=False, sw=SW1)
    c.flat(RRect(x - 5, y + 24, 10, 18, 5), shade(col, 0.4))


def pine(c, x, base, s, col):
    c.part(RRect(x - 5 * s, base - 10 * s, 10 * s, 24 * s, 2), "#6b4430", shade_amt=0, hi=False, sw=SW1)
    tiers = [poly([(x - 40 * s, base - 6 * s), (x, base - 70 * s), (x + 40 * s, base - 6 * s)]),
             poly([(x - 32 * s, base - 40 * s), (x, base - 100 * s), (x + 32 * s, base - 40 * s)]),
             poly([(x - 24 * s, base - 70 * s), (x, base - 128 * s), (x + 24 * s, base - 70 * s)])]
    c.part(tiers, col, shade_amt=0.1, hi=False, sw=SW1)


def round_tree(c, x, base, s, col, trunk="#8a5a3b"):
    c.part(RRect(x - 8 * s, base - 60 * s, 16 * s, 62 * s, 4), trunk, shade_amt=0.15, hi=False, sw=SW1)
    c.part([Ellipse(x, base - 90 * s, 50 * s, 44 * s), Ellipse(x - 36 * s, base - 70 * s, 32 * s, 28 * s),
            Ellipse(x + 36 * s, base - 70 * s, 32 * s, 28 * s)], col, shade_amt=0.16, shade_dir=(0.3, 1), hi_mode="spot", sw=SW1)


def palm(c, x, base, s):
    c.line("M%s %s Q%s %s %s %s" % (f(x), f(base), f(x + 10 * s), f(base - 80 * s), f(x + 30 * s), f(base - 150 * s)), sw=18 * s + 8)
    c.line("M%s %s Q%s %s %s %s" % (f(x), f(base), f(x + 10 * s), f(base - 80 * s), f(x + 30 * s), f(base - 150 * s)), color="#c9925a",
           sw=18 * s)
    tx, ty = x + 30 * s, base - 150 * s
    leaves = []
    for a in (-160, -120, -60, -20, 20):
        r = math.radians(a)
        ex, ey = tx + 80 * s * math.cos(r), ty + 60 * s * math.sin(r) + 30 * s
        leaves.append(smooth([(tx, ty), ((tx + ex) / 2 - 10 * s * math.sin(r), (ty + ey) / 2 - 18 * s), (ex, ey),
                              ((tx + ex) / 2, (ty + ey) / 2 + 6 * s)], k=0.4))
    c.part(leaves, "#4fb84a", shade_amt=0.12, hi=False, sw=SW1)


def near(world):
    c = Canvas(W, H)
    col = NEAR[world]
    rnd = random.Random("near-" + world)
    if world == "meadow":
        for i in range(6):
            x = i * W / 6 + rnd.uniform(-20, 20)
            wrapped(c, x, lambda xx, i=i: round_tree(c, xx, 500, 1.0 + (i % 2) * 0.25, "#5fb83e"))
        ridge(c, 490, [(14, 2, 0.6), (8, 5, 1.5)], col)
        for i in range(16):
            x = i * W / 16 + rnd.uniform(0, 40)
            y = 520 + rnd.uniform(0, 40)
            colf = rnd.choice(["#ff6f91", "#ffd23f", "#ffffff"])
            wrapped(c, x, lambda xx, y=y, colf=colf: c.part(Ellipse(xx, y, 6), colf, shade_amt=0, hi=False, sw=3))
    elif world == "forest":
        for i in range(8):
            x = i * W / 8 + rnd.uniform(-20, 20)
            wrapped(c, x, lambda xx, i=i: pine(c, xx, 520, 1.5 + (i % 3) * 0.25, "#2f7a42"))
        ridge(c, 500, [(12, 3, 0.6), (8, 6, 1.5)], col)
        for i in range(6):
            x = i * W / 6 + 40
            wrapped(c, x, lambda xx: c.part(smooth([(xx - 14, 540), (xx - 12, 520), (xx, 512), (xx + 12, 520), (xx + 14, 540)]),
                                            "#ff9f43", shade_amt=0.15, hi=False, sw=3))
    elif world == "beach":
        ridge(c, 480, [(10, 2, 0.6), (8, 5, 1.5)], col)
        for i in range(4):
            x = i * W / 4 + rnd.uniform(0, 60)
            wrapped(c, x, lambda xx, i=i: palm(c, xx, 500 + (i % 2) * 20, 1.0 + (i % 2) * 0.2))
        for i in range(10):
            x = i * W / 10 + 30
            wrapped(c, x, lambda xx: c.part(Ellipse(xx, 540, 8, 5), "#fff0e0", shade_amt=0.2, hi=False, sw=3))
    elif world == "caves":
        for i in range(9):
            x = i * W / 9
            h = rnd.uniform(80, 200)
            wrapped(c, x, lambda xx, h=h: c.part(poly([(xx - 34, -4), (xx + 34, -4), (xx + 4, h)]), shade(col, 0.2), shade_amt=0,
                                                 hi=False, sw=SW1))
        ridge(c, 470, [(30, 3, 0.6), (14, 8, 1.5)], col)
        for i in range(6):
            x = i * W / 6 + 60
            colc = ["#5ff0e0", "#ff6fd8"][i % 2]
            wrapped(c, x, lambda xx, colc=colc: c.part([poly([(xx - 14, 500), (xx - 6, 440), (xx + 4, 500)]),
                                                        poly([(xx, 500), (xx + 12, 456), (xx + 22, 500)])], colc,
                                                       shade_amt=0.2, hi=False, sw=SW1))
    elif world == "castle":
        # battlement wall with banners
        wall = [RRect(-10, 420, W + 20, 200, 0)] + [RRect(x + 12, 392, 40, 40, 2) for x in range(0, W, 64)]
        c.part(wall, col, patches=[(RRect(-10, 420 + k * 36, W + 20, 3, 0), shade(col, 0.3)) for k in range(1, 5)],
               shade_amt=0, hi=False, sw=SW1)
        for i in range(4):
            x = i * W / 4 + 100
            c.part(poly([(x - 24, 440), (x + 24, 440), (x + 24, 520), (x, 504), (x - 24, 520)]), "#d94f4f",
                   patches=[(RRect(x - 24, 440, 48, 10, 0), "#ffd23f")], shade_amt=0.15, hi=False, sw=SW1)
    return c.svg()


# ------------------------------------------------------------------ world map
MAP_W, MAP_H = 1280, 720
BUTTONS = [(130, 600), (330, 620), (530, 590), (740, 620), (950, 590), (1150, 460), (960, 400), (720, 390), (480, 410), (250, 400),
           (110, 270), (300, 180), (520, 200), (740, 180), (1010, 170)]


def catmull(pts, steps=12):
    out = []
    for i in range(len(pts) - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < len(pts) else p2
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            x = 0.5 * (2 * p1[0] + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * (2 * p1[1] + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(pts[-1])
    return out


def worldmap():
    c = Canvas(MAP_W, MAP_H)
    c.flat(RRect(0, 0, MAP_W, MAP_H, 0), "#4fb8e8")
    for i in range(12):
        y = 30 + i * 60
        c.line("M0 %d Q320 %d 640 %d Q960 %d 1280 %d" % (y, y - 8, y, y + 8, y), color="#ffffff", sw=2, opacity=0.18)
    sw = 5
    # regions, back to front: castle heights, caves, beach, forest, meadow
    castle = smooth([(-20, -20), (1300, -20), (1300, 300), (1120, 280), (900, 262), (640, 290), (420, 262), (220, 220), (90, 190),
                     (-20, 170)], k=0.3)
    c.part(castle, "#a3a7b8", patches=[(RRect(0, 0, MAP_W, 60, 0), "#b8bccb")], shade_amt=0.12, shade_off=14, hi=False, sw=sw)
    caves = smooth([(-20, 150), (120, 180), (260, 250), (420, 300), (600, 320), (650, 400), (620, 470), (430, 500), (260, 480), (80, 450),
                    (-20, 470)], k=0.35)
    c.part(caves, "#8a7bb0", shade_amt=0.14, shade_off=14, hi=False, sw=sw)
    beach = smooth([(600, 330), (760, 300), (960, 300), (1120, 320), (1240, 350), (1200, 400), (1060, 420), (900, 470), (760, 470),
                    (640, 450)], k=0.35)
    c.part(beach, "#f7d98f", shade_amt=0.12, shade_off=10, hi=False, sw=sw)
    forest = smooth([(620, 740), (610, 540), (700, 500), (860, 500), (1000, 450), (1120, 380), (1230, 380), (1300, 420), (1300, 740)],
                    k=0.35)
    c.part(forest, "#3f9a55", shade_amt=0.12, shade_off=12, hi=False, sw=sw)
    meadow = smooth([(-20, 740), (-20, 500), (100, 480), (260, 520), (420, 530), (560, 510), (660, 560), (640, 740)], k=0.35)
    c.part(meadow, "#7ed05a", shade_amt=0.12, shade_off=12, hi=False, sw=sw)
    rnd = random.Random("map")
    clear = lambda x, y, r: all((x - bx) ** 2 + (y - by) ** 2 > r * r for bx, by in BUTTONS)
    # castle: a keep and towers along the top edge, kept clear of the button row
    c.part(RRect(870, -10, 280, 86, 4), "#8d93a8", shade_amt=0.1, hi=False, sw=sw)
    c.flat(RRect(990, 30, 40, 46, 18), "#4a4160")
    for x in (60, 420, 640, 860, 1160):
        if all((x - bx) ** 2 + (90 - by) ** 2 > 95 ** 2 for bx, by in BUTTONS):
            tower(c, x, 46, 60, 70, "#9aa0b0")
            c.part(poly([(x - 38, 36), (x + 38, 36), (x, -6)]), "#d94f4f", shade_amt=0.1, hi=False, sw=sw)
    # caves: rocks and crystals
    for _ in range(40):
        x, y = rnd.uniform(20, 600), rnd.uniform(220, 470)
        if not c_inside_caves(x, y) or not clear(x, y, 75):
            continue
        if rnd.random() < 0.5:
            c.part(poly([(x - 16, y + 14), (x - 4, y - 20), (x + 8, y + 14)]), rnd.choice(["#5ff0e0", "#ff6fd8"]), shade_amt=0.2,
                   hi=False, sw=3.5)
        else:
            c.part(smooth([(x - 22, y + 12), (x - 14, y - 8), (x + 10, y - 12), (x + 24, y + 12)], k=0.4), "#6f6290", shade_amt=0.2,
                   hi=False, sw=3.5)
    # beach: palms, shells, waves on the shore
    for x, y in ((840, 350), (1080, 360), (620, 400)):
        if clear(x, y, 80):
            palm(c, x, y + 40, 0.45)
    # forest: trees
    for _ in range(70):
        x, y = rnd.uniform(640, 1270), rnd.uniform(470, 715)
        if y < 430 + (1270 - x) * 0.2 or not clear(x, y, 80):
            continue
        pine(c, x, y, 0.42, rnd.choice(["#2f7a42", "#256b3a"]))
    # meadow: flowers and round trees
    for _ in range(60):
        x, y = rnd.uniform(10, 620), rnd.uniform(540, 710)
        if not clear(x, y, 70):
            continue
        if rnd.random() < 0.25:
            round_tree(c, x, y, 0.4, "#5fb83e")
        else:
            c.part(Ellipse(x, y, 5), rnd.choice(["#ff6f91", "#ffd23f", "#ffffff"]), shade_amt=0, hi=False, sw=2.5)
    # the path through every button, drawn last so it stays readable
    pts = [(40, 700)] + BUTTONS + [(1240, 120)]
    curve = catmull(pts)
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in curve)
    c.line(d, sw=46)
    c.line(d, color="#f7e2b0", sw=36)
    c.line(d, color="#e0bf84", sw=6, opacity=0.8)
    c.raw('<path d="%s" fill="none" stroke="#fffbe8" stroke-width="8" stroke-dasharray="18 22" stroke-linecap="round"/>' % d)
    # a round stop on the path under every button (the buttons themselves are UI, not painted)
    for i, (bx, by) in enumerate(BUTTONS):
        r = 83 if i in (7, 14) else 68
        c.part(Ellipse(bx, by, r), "#f7e2b0", shade_amt=0.14, shade_off=10, shade_dir=(0, 1), hi=False, sw=sw)

    return c.svg()


def c_inside_caves(x, y):
    return y > 180 + x * 0.25 and y < 470 and x < 620


def pictures():
    """(name, SVG text, width, height) of every background and the world map."""
    out = []
    for world in SKY:
        for layer, fn in (("sky", sky), ("far", far), ("near", near)):
            out.append(("bg_%s_%s" % (world, layer), fn(world), W, H))
    out.append(("worldmap", worldmap(), MAP_W, MAP_H))
    return out


def build(src_dir, art_dir, root):
    from concurrent.futures import ThreadPoolExecutor
    jobs, done = [], {}
    for name, svg, w, h in pictures():
        sp = os.path.join(src_dir, "backgrounds", name + ".svg")
        pack.write_if_changed(sp, svg)
        jobs.append((sp, pack.render_dir("bg", name + ".png"), w, h))
        done[name + ".png"] = pack.single_digest(svg, w, h)
    pack.render_all(jobs)

    def finish(job):
        _, rendered, _, _ = job
        pack.finish_png(rendered, os.path.join(art_dir, os.path.basename(rendered)))
    with ThreadPoolExecutor(8) as ex:
        list(ex.map(finish, jobs))
    pack.digests.record(art_dir, done)
