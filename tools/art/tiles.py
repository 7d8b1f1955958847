# Tileset: content/art/tiles.png (16 columns of 128 px tiles, no padding) and the Tiled tileset content/levels/tiles.tsj.
# Row 2w: ground by neighbour mask (1 above, 2 right, 4 below, 8 left); row 2w+1: planks, water, decorations, wall,
# and the two cells of a pit's dark shaft (its top cell and the depth below).
import json
import os
import random
import subprocess

from svgkit import Canvas, Ellipse, Path, RRect, capsule, smooth, poly, rounded_star, shade, light, mix, OUTLINE, SW, f
import pack

T = 128
WORLDS = ["meadow", "forest", "beach", "caves", "castle"]

PAL = {
    "meadow": dict(top="#6cc644", earth="#c07f4e", speck="#9a5f38", water="#4fb8ff", wood="#c98a4b", deco="#ff6f91",
                   bush="#58b23a", rock="#b3aac4", wall="#8e6444"),
    "forest": dict(top="#4f9a3a", earth="#7a4e34", speck="#5a3624", water="#3aa6a0", wood="#a8703f", deco="#ff9f43",
                   bush="#3f8a3a", rock="#9a9ab0", wall="#5a3c2c"),
    "beach": dict(top="#fbe3a4", earth="#eec46e", speck="#d9a04e", water="#3fc1c9", wood="#cdb89a", deco="#ff7a59",
                  bush="#7bc45a", rock="#c9b8a4", wall="#c9a061"),
    "caves": dict(top="#a294c8", earth="#7d6f99", speck="#5f5380", water="#4a7fe0", wood="#8a6a4a", deco="#5ff0e0",
                  bush="#ff6fd8", rock="#9a8cbc", wall="#4a3f66"),
    "castle": dict(top="#c3c7d6", earth="#a3a7b8", speck="#7a7f94", water="#3f7fb0", wood="#8a5a3b", deco="#ffd23f",
                   bush="#6a9a4a", rock="#b8bccb", wall="#6a6e84"),
}


def rounded_rect_path(x0, y0, x1, y1, rtl, rtr, rbr, rbl):
    d = "M%s %s " % (f(x0 + rtl), f(y0))
    d += "L%s %s " % (f(x1 - rtr), f(y0))
    if rtr:
        d += "Q%s %s %s %s " % (f(x1), f(y0), f(x1), f(y0 + rtr))
    d += "L%s %s " % (f(x1), f(y1 - rbr))
    if rbr:
        d += "Q%s %s %s %s " % (f(x1), f(y1), f(x1 - rbr), f(y1))
    d += "L%s %s " % (f(x0 + rbl), f(y1))
    if rbl:
        d += "Q%s %s %s %s " % (f(x0), f(y1), f(x0), f(y1 - rbl))
    d += "L%s %s " % (f(x0), f(y0 + rtl))
    if rtl:
        d += "Q%s %s %s %s " % (f(x0), f(y0), f(x0 + rtl), f(y0))
    return Path(d + "Z")


def ground(world, m):
    p = PAL[world]
    c = Canvas(T, T)
    up, right, down, left = bool(m & 1), bool(m & 2), bool(m & 4), bool(m & 8)
    e = SW / 2
    # exposed sides stop inside the tile so the outline fits; joined sides run past the edge and get cut off
    x0 = e if not left else -30
    x1 = T - e if not right else T + 30
    y0 = e if not up else -30
    y1 = T - e if not down else T + 30
    R = 26
    shp = rounded_rect_path(x0, y0, x1, y1, R if (not up and not left) else 0, R if (not up and not right) else 0,
                            R if (not down and not right) else 0, R if (not down and not left) else 0)
    rnd = random.Random("%s-%d" % (world, m))
    patches = []
    if world == "castle":
        # bricks in rows of 32 px, staggered, periodic per tile so neighbours line up
        mort = shade(p["earth"], 0.3)
        for r in range(4):
            y = r * 32
            patches.append((RRect(-10, y - 1.5, T + 20, 3, 0), mort))
            off = 0 if r % 2 == 0 else 32
            for x in range(off, T + 1, 64):
                patches.append((RRect(x - 1.5, y, 3, 32, 0), mort))
        for _ in range(3):
            x, y = rnd.uniform(18, 110), rnd.uniform(40, 110)
            patches.append((Ellipse(x, y, rnd.uniform(3, 6), rnd.uniform(2, 4)), shade(p["earth"], 0.15)))
    else:
        for _ in range(5 if world != "beach" else 7):
            x, y = rnd.uniform(18, 110), rnd.uniform(46 if not up else 18, 112)
            r = rnd.uniform(4, 8) if world != "beach" else rnd.uniform(2, 3.5)
            patches.append((Ellipse(x, y, r, r * 0.7), p["speck"]))
        if world == "caves":
            for _ in range(2):
                x, y = rnd.uniform(26, 100), rnd.uniform(56 if not up else 30, 100)
                s = rnd.uniform(0.7, 1.1)
                col = p["deco"] if rnd.random() < 0.6 else p["bush"]
                patches.append((poly([(x, y - 14 * s), (x + 7 * s, y), (x, y + 10 * s), (x - 7 * s, y)]), col))
        if world == "meadow" or world == "forest":
            for _ in range(2):
                x, y = rnd.uniform(24, 104), rnd.uniform(56 if not up else 30, 104)
                patches.append((Ellipse(x, y, 9, 6), mix(p["rock"], p["earth"], 0.3)))
    if not up:
        # surface band: grass, moss, dry sand, lighter rock or a cap stone, with a scalloped lower edge
        band = 30 if world != "castle" else 24
        top = p["top"]
        pts = [(-4, -4), (T + 4, -4), (T + 4, band)]
        n = 4
        for i in range(n * 4, -1, -1):
            x = T * i / (n * 4)
            y = band + (7 if i % 4 in (1, 3) else (11 if i % 4 == 2 else 0)) * (1 if world != "castle" else 0)
            pts.append((x, y))
        pts.append((-4, band))
        patches.append((poly(pts), top))
        patches.append((RRect(-4, -4, T + 8, 14, 0), light(top, 0.25)))
        if world == "meadow" or world == "forest":
            for i in range(8):
                x = 8 + i * 16
                patches.append((poly([(x - 4, 12), (x, 3 + (i % 2) * 3), (x + 4, 12)]), light(top, 0.4)))
    c.part(shp, p["earth"], patches=patches, shade_amt=0.2, shade_off=10, shade_dir=(0.0, 1.0), hi=False)
    return c.svg()


def plank_tile(world, kind):
    """kind: 0 left end, 1 middle, 2 right end, 3 single."""
    p = PAL[world]
    c = Canvas(T, T)
    lft = kind in (0, 3)
    rgt = kind in (2, 3)
    x0 = 4 if lft else -20
    x1 = T - 4 if rgt else T + 20
    col = p["wood"]
    patches = [(RRect(-20, 20, T + 40, 2.5, 0), shade(col, 0.25)), (RRect(T - 2, 0, 3, 48, 0), shade(col, 0.35))]
    shp = rounded_rect_path(x0, 4, x1, 42, 12 if lft else 0, 12 if rgt else 0, 12 if rgt else 0, 12 if lft else 0)
    c.part(shp, col, patches=patches, shade_amt=0.2, shade_off=7, shade_dir=(0, 1), hi=False)
    c.flat(RRect(x0 + (6 if lft else 0), 8, (x1 - x0) - (12 if lft else 0) - (12 if rgt else 0), 4, 2), light(col, 0.35))
    for x in (16, 112):
        c.flat(Ellipse(x, 14, 3), "#5a4a6a")
    if lft or rgt:
        for x in ((24,) if lft else ()) + ((T - 24,) if rgt else ()):
            c.part(poly([(x - 12, 40), (x + 12, 40), (x, 62)]), shade(col, 0.2), shade_amt=0.15, hi=False, sw=5)
    return c.svg()


def water(world, frame):
    p = PAL[world]
    c = Canvas(T, T)
    col = p["water"]
    # one wave per tile so edges match; each frame moves it a quarter of a tile
    ph = frame * 32
    pts = []
    for i in range(17):
        x = i * 8
        import math
        y = 30 + 7 * math.sin((x + ph) / T * 2 * math.pi)
        pts.append((x, y))
    d = "M-2 %s " % f(pts[0][1]) + " ".join("L%s %s" % (f(x), f(y)) for x, y in pts) + " L130 %s L130 130 L-2 130 Z" % f(pts[-1][1])
    c.flat(Path(d), col, opacity=0.82)
    line = "M-2 %s " % f(pts[0][1]) + " ".join("L%s %s" % (f(x), f(y)) for x, y in pts) + " L130 %s" % f(pts[-1][1])
    c.line(line, color=light(col, 0.55), sw=7)
    import math
    for k in range(2):
        x = (24 + k * 64 + ph * 1.0) % T
        y = 56 + k * 26
        c.line("M%s %s L%s %s" % (f(x - 10), f(y), f(x + 10), f(y)), color=light(col, 0.4), sw=4, opacity=0.7)
    return c.svg()


def water_depth(world):
    c = Canvas(T, T)
    col = PAL[world]["water"]
    c.flat(RRect(-2, -2, T + 4, T + 4, 0), col, opacity=0.82)
    return c.svg()


def deco(world, kind):
    """Decorations stand on the bottom edge of their cell, to sit on the ground tile below."""
    import math
    p = PAL[world]
    c = Canvas(T, T)
    g = 126
    if kind == 0:  # tuft
        col = {"beach": "#9ccf5a", "caves": p["deco"], "castle": "#7aa64a"}.get(world, p["top"])
        blades = []
        for i, (dx, h, lean) in enumerate(((-22, 30, -10), (-8, 44, -4), (6, 50, 4), (20, 36, 10), (30, 24, 14))):
            x = 60 + dx
            blades.append(poly([(x - 6, g), (x + lean, g - h), (x + 6, g)]))
        if world == "caves":
            blades = [poly([(60 + dx - 9, g), (60 + dx + lean * 0.4, g - h), (60 + dx + 9, g)]) for dx, h, lean in
                      ((-18, 34, -6), (2, 52, 0), (20, 30, 8))]
        c.part(blades, col, shade_amt=0.18, hi=False)
    elif kind == 1:  # flower / mushroom / starfish / glow mushroom / banner flower
        if world == "forest" or world == "caves":
            cap = p["deco"] if world == "forest" else "#7fe0ff"
            c.part(RRect(56, 92, 16, 34, 6), "#fff0d8", shade_amt=0.15, hi=False)
            c.part(smooth([(32, 98), (40, 72), (64, 62), (88, 72), (96, 98)], k=0.4), cap,
                   patches=[(Ellipse(54, 78, 6, 5), "#fffdf2"), (Ellipse(76, 84, 5, 4), "#fffdf2")], shade_amt=0.2)
        elif world == "beach":
            c.part(rounded_star(64, 104, 26, 12, 5, rot=-100, k=0.3), p["deco"],
                   patches=[(Ellipse(64, 104, 5), light(p["deco"], 0.4))], shade_amt=0.2)
        else:
            c.line("M64 126 Q60 104 66 80", sw=10)
            c.line("M64 126 Q60 104 66 80", color="#4f9a3a", sw=4.5)
            c.part(smooth([(62, 114), (46, 104), (60, 102)], k=0.3), "#58b23a", shade_amt=0.15, hi=False, sw=4.5)
            petals = [Ellipse(66 + 14 * math.cos(a), 76 + 14 * math.sin(a), 10) for a in [i * 2 * math.pi / 5 for i in range(5)]]
            c.part(petals, p["deco"], shade_amt=0.15, hi=False, sw=5)
            c.part(Ellipse(66, 76, 8), "#ffd23f", shade_amt=0.2, hi=False, sw=4.5)
    elif kind == 2:  # rock
        c.part(smooth([(26, g), (30, 100), (50, 84), (80, 86), (100, 104), (104, g)], k=0.4), p["rock"],
               patches=[(Ellipse(58, 110, 8, 5), shade(p["rock"], 0.15))], shade_amt=0.22, hi_mode="spot")
    elif kind == 3:  # bush / palm shrub / crystal cluster / hedge
        if world == "caves":
            crystals = []
            for dx, h, w, lean in ((-26, 40, 12, -8), (0, 66, 15, 0), (24, 46, 12, 8)):
                x = 64 + dx
                crystals.append(poly([(x - w, g), (x - w + lean, g - h + 12), (x + lean, g - h), (x + w + lean, g - h + 12), (x + w, g)]))
            c.part(crystals, p["bush"], shade_amt=0.2, hi_mode="spot")
        else:
            blobs = [Ellipse(40, 104, 26, 22), Ellipse(66, 90, 30, 30), Ellipse(92, 104, 24, 22), RRect(20, 100, 94, 26, 10)]
            berries = [(Ellipse(48, 96, 4), "#ff4d6d"), (Ellipse(80, 86, 4), "#ff4d6d")] if world == "meadow" else []
            c.part(blobs, p["bush"], patches=berries, shade_amt=0.2, hi_mode="spot")
    return c.svg()


def wall(world):
    """Background wall: flat, darker, no outline, tiles seamlessly in both directions."""
    p = PAL[world]
    c = Canvas(T, T)
    base = p["wall"]
    c.flat(RRect(0, 0, T, T, 0), base)
    seam = shade(base, 0.3)
    if world in ("castle",):
        for r in range(4):
            c.flat(RRect(0, r * 32 - 1.5, T, 3, 0), seam)
            off = 0 if r % 2 == 0 else 32
            for x in range(off, T + 1, 64):
                c.flat(RRect(x - 1.5, r * 32, 3, 32, 0), seam)
    elif world == "caves":
        for (x, y, rx, ry) in ((30, 30, 22, 14), (92, 70, 26, 16), (40, 100, 18, 10)):
            c.flat(Ellipse(x, y, rx, ry), shade(base, 0.15))
        c.flat(poly([(100, 16), (106, 30), (100, 40), (94, 30)]), "#5ff0e0", opacity=0.45)
    else:
        for (x, y, rx, ry) in ((30, 34, 12, 8), (90, 76, 14, 9), (50, 104, 10, 6)):
            c.flat(Ellipse(x, y, rx, ry), seam, opacity=0.7)
    return c.svg()


def pit(world, top):
    """The shaft behind a pit, drawn from its floor up to the lower rim: it goes dark fast, so a pit reads
    as a drop with no bottom. The top cell fades from the earth's shade; the cells below are the depth."""
    p = PAL[world]
    c = Canvas(T, T)
    deep = mix(p["wall"], OUTLINE, 0.82)
    if not top:
        c.flat(RRect(-2, -2, T + 4, T + 4, 0), deep)
        return c.svg()
    gid = c.uid("g")
    c.raw('<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
          '</linearGradient></defs>' % (gid, mix(p["wall"], OUTLINE, 0.45), mix(p["wall"], OUTLINE, 0.7), deep))
    c.raw('<rect x="-2" y="-2" width="%d" height="%d" fill="url(#%s)"/>' % (T + 4, T + 4, gid))
    # a few roots and pebbles in the shaft's wall, in the dark, so the fill reads as earth, not as a slab
    rnd = random.Random("pit-" + world)
    for _ in range(3):
        x, y = rnd.uniform(14, 114), rnd.uniform(16, 60)
        c.flat(Ellipse(x, y, rnd.uniform(3, 6), rnd.uniform(2, 4)), mix(p["wall"], OUTLINE, 0.62))
    return c.svg()


ROWS = 2 * len(WORLDS)


def cells():
    """(name, SVG text, column, row) of every tile, in sheet order."""
    cell = {}
    for w, world in enumerate(WORLDS):
        for m in range(16):
            cell[(2 * w, m)] = ("%s_ground_%02d" % (world, m), ground(world, m))
        r = 2 * w + 1
        for k in range(4):
            cell[(r, k)] = ("%s_plank_%d" % (world, k), plank_tile(world, k))
        for fr in range(4):
            cell[(r, 4 + fr)] = ("%s_water_%d" % (world, fr), water(world, fr))
        cell[(r, 8)] = ("%s_water_depth" % world, water_depth(world))
        for k in range(4):
            cell[(r, 9 + k)] = ("%s_deco_%d" % (world, k), deco(world, k))
        cell[(r, 13)] = ("%s_wall" % world, wall(world))
        cell[(r, 14)] = ("%s_pit_top" % world, pit(world, True))
        cell[(r, 15)] = ("%s_pit" % world, pit(world, False))
    return [(name, svg, col, r) for (r, col), (name, svg) in sorted(cell.items())]


def sheet_digest(tiles):
    """The source digest of tiles.png."""
    return pack.digests.source_digest(pack.RENDER_ARGS, pack.SHEET_PNG_ARGS, 16 * T, ROWS * T,
                                      [[name, col, row, svg] for name, svg, col, row in tiles])


def build(src_dir, art_dir, root):
    tiles = cells()
    jobs, placed = [], []
    for name, svg, col, r in tiles:
        sp = os.path.join(src_dir, "tiles", name + ".svg")
        pack.write_if_changed(sp, svg)
        png = pack.render_dir("tiles", name + ".png")
        jobs.append((sp, png, T, T))
        placed.append((png, col * T, r * T))
    pack.render_all(jobs)
    pack.composite(os.path.join(art_dir, "tiles.png"), 16 * T, ROWS * T, placed)
    pack.digests.record(art_dir, {"tiles.png": sheet_digest(tiles)})
    write_tsj(os.path.join(root, "content", "levels", "tiles.tsj"), ROWS)


def tileset_text(rows):
    """The Tiled tile set of tiles.png, as written to content/levels/tiles.tsj."""
    tiles = []
    kinds = {}
    for w in range(len(WORLDS)):
        for m in range(16):
            kinds[2 * w * 16 + m] = "ground"
        base = (2 * w + 1) * 16
        for k in range(4):
            kinds[base + k] = "plank"
        for k in range(4, 8):
            kinds[base + k] = "water"
        kinds[base + 8] = "water_depth"
        for k in range(9, 13):
            kinds[base + k] = "deco"
        kinds[base + 13] = "wall"
        kinds[base + 14] = "pit"
        kinds[base + 15] = "pit"
    for tid in sorted(kinds):
        e = {"id": tid, "properties": [{"name": "kind", "type": "string", "value": kinds[tid]},
                                       {"name": "world", "type": "string", "value": WORLDS[tid // 32]}]}
        if kinds[tid] == "water" and tid % 16 == 4:
            e["animation"] = [{"tileid": tid + k, "duration": 150} for k in range(4)]
        tiles.append(e)
    doc = {
        "type": "tileset", "version": "1.10", "tiledversion": "1.10.2", "name": "tiles",
        "image": "../art/tiles.png", "imagewidth": 16 * T, "imageheight": rows * T,
        "tilewidth": T, "tileheight": T, "columns": 16, "tilecount": 16 * rows, "margin": 0, "spacing": 0,
        "tiles": tiles,
    }
    return json.dumps(doc, indent=1) + "\n"


def write_tsj(path, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(tileset_text(rows))
