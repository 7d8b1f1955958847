# Interface art: 9-slice panels and buttons, map discs and crests, stars, hearts, icons, touch controls, bars and logo.
# All centre-pivoted. Slice values are [left, top, right, bottom] in pixels of the 2x art.
import math

from svgkit import Canvas, Ellipse, Path, RRect, capsule, smooth, poly, rounded_star, shade, light, mix, OUTLINE, SW, f
from pack import Sprite
from chars import bone_shapes, draw_bone
from pickups import heart_path, coin_frame, GOLD, HEART, KEYS
import enemies

CREAM = "#fff6e3"
WOOD = "#f2a541"
REGIONS = {"meadow": "#6cc644", "forest": "#2f9a5b", "beach": "#ffc24a", "caves": "#8a6fd1", "castle": "#8d93a8"}


# ------------------------------------------------------------------ panels, buttons, bars
def panel():
    c = Canvas(256, 256)
    c.part(RRect(6, 6, 244, 244, 40), WOOD, shade_amt=0.22, shade_off=10, shade_dir=(0, 1), hi_mode="rim")
    c.part(RRect(30, 30, 196, 196, 22), CREAM, shade_amt=0.1, shade_off=8, shade_dir=(0, -1), hi=False, sw=5)
    return c.svg()


def button(col, pressed=False, w=256, h=128):
    c = Canvas(w, h)
    lip = 6 if pressed else 18
    top = 6 + (18 - lip)
    body_h = h - 12 - 18
    # lip under the face: the 2-step pressed look moves the face down onto it
    c.part(RRect(6, top + 10, w - 12, body_h + lip - 10, 30), shade(col, 0.35), shade_amt=0, hi=False)
    c.part(RRect(6, top, w - 12, body_h, 30), col, patches=[(RRect(6, top + body_h * 0.55, w - 12, body_h, 0), shade(col, 0.1))],
           shade_amt=0, hi_mode="rim", hi_amt=0.7)
    return c.svg()


def btn_round(col, pressed=False, size=160, face=None):
    c = Canvas(size, size)
    lip = 5 if pressed else 14
    r = size / 2 - 10
    cy = size / 2 - 7 + (14 - lip)
    c.part(Ellipse(size / 2, cy + lip, r, r - 2), shade(col, 0.35), shade_amt=0, hi=False)
    c.part(Ellipse(size / 2, cy, r, r - 2), col, shade_amt=0.12, shade_dir=(0, 1), hi_mode="rim", hi_amt=0.7)
    if face:
        face(c, size / 2, cy, r)
    return c.svg()


def bar(fill):
    c = Canvas(256, 64)
    if fill:
        c.part(RRect(4, 8, 248, 48, 22), "#ff5a5a", patches=[(RRect(4, 12, 248, 12, 0), light("#ff5a5a", 0.35))],
               shade_amt=0.2, shade_dir=(0, 1), hi=False)
    else:
        c.part(RRect(4, 8, 248, 48, 22), "#3c3356", shade_amt=0.25, shade_dir=(0, -1), hi=False)
    return c.svg()


# ------------------------------------------------------------------ map discs, crests, lock
def disc(col, size=240, emblem=None, ring="#fff6e3"):
    c = Canvas(size, size)
    cx = cy = size / 2
    r = size / 2 - 10
    c.part(Ellipse(cx, cy + 8, r, r - 6), shade(col, 0.38), shade_amt=0, hi=False)
    c.part(Ellipse(cx, cy, r, r - 6), ring, shade_amt=0.15, shade_dir=(0, 1), hi=False)
    c.part(Ellipse(cx, cy, r - 16, r - 22), col, shade_amt=0.16, shade_dir=(0, 1), hi_mode="rim", hi_amt=0.6, sw=5)
    if emblem:
        emblem(c, cx, cy, r)
    return c.svg()


def crab_emblem(c, cx, cy, r):
    c.push("translate(%s %s) scale(0.5) translate(-192 -238)" % (f(cx), f(cy)))
    enemies.crab_body(c, 1.0, dict(claw_raise=0.5, claw_open=0.6, brow=22))
    c.pop()


def helmet_emblem(c, cx, cy, r):
    c.push("translate(%s %s) scale(1.05) translate(-184 -70)" % (f(cx), f(cy)))
    steel = enemies.STEEL
    c.part(smooth([(114, 112), (122, 46), (184, 22), (246, 46), (254, 112), (222, 122), (206, 80), (162, 80), (146, 122)]), steel,
           patches=[(RRect(110, 76, 150, 16), shade(steel, 0.2))], shade_amt=0.22, hi_mode="rim")
    c.part(RRect(176, 78, 16, 50, 6), shade(steel, 0.15), shade_amt=0.2, hi=False, sw=5)
    for hx_ in (128, 240):
        sd = -1 if hx_ < 184 else 1
        c.part(smooth([(hx_ - 10 * sd, 56), (hx_ + 22 * sd, 30), (hx_ + 30 * sd, 6), (hx_ + 38 * sd, 34), (hx_ + 14 * sd, 70)],
                      k=0.4), "#fff0c8", shade_amt=0.2)
    c.pop()


def padlock(c, cx, cy, s=1.0):
    c.line("M%s %s L%s %s Q%s %s %s %s L%s %s" % (f(cx - 22 * s), f(cy), f(cx - 22 * s), f(cy - 18 * s), f(cx), f(cy - 52 * s),
                                                 f(cx + 22 * s), f(cy - 18 * s), f(cx + 22 * s), f(cy)), sw=22 * s)
    c.line("M%s %s L%s %s Q%s %s %s %s L%s %s" % (f(cx - 22 * s), f(cy), f(cx - 22 * s), f(cy - 18 * s), f(cx), f(cy - 52 * s),
                                                 f(cx + 22 * s), f(cy - 18 * s), f(cx + 22 * s), f(cy)), color="#c9cfdc", sw=10 * s)
    c.part(RRect(cx - 38 * s, cy - 8 * s, 76 * s, 62 * s, 12 * s), GOLD, shade_amt=0.22)
    c.flat(Ellipse(cx, cy + 16 * s, 8 * s), OUTLINE)
    c.part(RRect(cx - 3.5 * s, cy + 16 * s, 7 * s, 20 * s, 3 * s), OUTLINE, outline=False, shade_amt=0, hi=False)


def locked():
    c = Canvas(240, 240)
    cx = cy = 120
    r = 110
    cracks = [(Ellipse(70, 150, 14, 9), shade("#9aa0b0", 0.15)), (Ellipse(168, 84, 12, 8), shade("#9aa0b0", 0.15)),
              (Ellipse(156, 170, 9, 6), shade("#9aa0b0", 0.15))]
    c.part(Ellipse(cx, cy + 8, r, r - 6), "#5f6478", shade_amt=0, hi=False)
    c.part(Ellipse(cx, cy, r, r - 6), "#9aa0b0", patches=cracks, shade_amt=0.16, shade_dir=(0, 1), hi_mode="rim")
    c.line("M52 88 L70 98 L66 116", color=shade("#9aa0b0", 0.4), sw=4)
    c.line("M184 140 L170 150 L176 166", color=shade("#9aa0b0", 0.4), sw=4)
    padlock(c, cx, cy + 4, 1.05)
    return c.svg()


# ------------------------------------------------------------------ stars, hearts
def star(size, full):
    c = Canvas(size, size)
    s = size / 96
    if full:
        c.part(rounded_star(size / 2, size / 2 + 3 * s, 44 * s, 22 * s), GOLD, shade_amt=0.22, hi_amt=0.7, sw=SW * max(1, s * 0.6))
    else:
        c.part(rounded_star(size / 2, size / 2 + 3 * s, 44 * s, 22 * s), "#5a4f78", shade_amt=0.25, shade_dir=(0, -1), hi=False,
               sw=SW * max(1, s * 0.6))
    return c.svg()


def heart(full):
    c = Canvas(96, 96)
    if full:
        c.part(heart_path(48, 50, 1.15), HEART, shade_amt=0.24, hi_amt=0.7)
    else:
        c.part(heart_path(48, 50, 1.15), "#5a4f78", shade_amt=0.25, shade_dir=(0, -1), hi=False)
    return c.svg()


# ------------------------------------------------------------------ icons (96x96): white glyphs with a dark outline
def glyph_canvas():
    return Canvas(96, 96)


def g_part(c, shapes, col="#ffffff"):
    c.part(shapes, col, shade_amt=0.12, hi=False)


def icon_pause():
    c = glyph_canvas()
    g_part(c, [RRect(24, 18, 18, 60, 7)])
    g_part(c, [RRect(54, 18, 18, 60, 7)])
    return c.svg()


def icon_play():
    c = glyph_canvas()
    g_part(c, rounded_star(52, 48, 36, 18, 3, rot=0, k=0.2))
    return c.svg()


def icon_restart():
    c = glyph_canvas()
    c.line("M72 54 A26 26 0 1 1 62 26", sw=24)
    c.line("M72 54 A26 26 0 1 1 62 26", color="#ffffff", sw=12)
    c.part(poly([(50, 10), (78, 22), (56, 42)]), "#ffffff", shade_amt=0.12, hi=False)
    return c.svg()


def icon_map():
    c = glyph_canvas()
    g_part(c, poly([(12, 24), (34, 14), (62, 24), (84, 14), (84, 72), (62, 82), (34, 72), (12, 82)]), "#fff6e3")
    c.line("M34 16 L34 70 M62 26 L62 80", color=shade("#fff6e3", 0.35), sw=4)
    c.line("M22 62 Q36 40 50 52 Q62 62 74 34", color="#ef4b4b", sw=5)
    c.line("M68 30 L78 40 M78 30 L68 40", color="#ef4b4b", sw=5)
    return c.svg()


def icon_shop():
    c = glyph_canvas()
    c.line("M32 38 L32 28 Q48 8 64 28 L64 38", sw=16)
    c.line("M32 38 L32 28 Q48 8 64 28 L64 38", color="#ffffff", sw=6)
    c.part(smooth([(16, 36), (80, 36), (76, 84), (20, 84)], k=0.15), "#ffffff", shade_amt=0.12, hi=False)
    c.part(Ellipse(48, 60, 12), GOLD, shade_amt=0.2, hi=False, sw=4.5)
    return c.svg()


def icon_settings():
    c = glyph_canvas()
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = 40 if (i // 2) % 2 == 0 else 30
        pts.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
    pts = []
    for i in range(8):
        a0 = math.radians(i * 45 - 12)
        a1 = math.radians(i * 45 + 12)
        a2 = math.radians(i * 45 + 22.5 + 6)
        pts += [(48 + 40 * math.cos(a0), 48 + 40 * math.sin(a0)), (48 + 40 * math.cos(a1), 48 + 40 * math.sin(a1)),
                (48 + 30 * math.cos(a2), 48 + 30 * math.sin(a2))]
    c.part(poly(pts), "#ffffff", patches=[(Ellipse(48, 48, 13), "#5a4f78")], shade_amt=0.12, hi=False)
    c.flat(Ellipse(48, 48, 13), "none", stroke=OUTLINE, sw=5)
    return c.svg()


def icon_video():
    c = glyph_canvas()
    g_part(c, RRect(10, 24, 56, 48, 10))
    g_part(c, poly([(62, 40), (88, 24), (88, 72), (62, 56)]))
    c.part(rounded_star(36, 48, 14, 7, 3, rot=0, k=0.2), "#ef4b4b", shade_amt=0, hi=False, sw=3.5)
    return c.svg()


def icon_close():
    c = glyph_canvas()
    c.push("rotate(45 48 48)")
    g_part(c, [RRect(38, 8, 20, 80, 8), RRect(8, 38, 80, 20, 8)])
    c.pop()
    return c.svg()


def icon_music():
    c = glyph_canvas()
    g_part(c, [Ellipse(28, 72, 14, 11), Ellipse(70, 64, 14, 11), RRect(36, 18, 9, 56, 3), RRect(78, 12, 9, 54, 3),
               poly([(36, 18), (87, 8), (87, 24), (36, 34)])])
    return c.svg()


def icon_sound():
    c = glyph_canvas()
    g_part(c, poly([(12, 36), (30, 36), (52, 16), (52, 80), (30, 60), (12, 60)]))
    for r in (16, 30):
        c.line("M%s %s Q%s 48 %s %s" % (f(58 + r * 0.3), f(48 - r), f(58 + r * 1.2), f(58 + r * 0.3), f(48 + r)), sw=14)
        c.line("M%s %s Q%s 48 %s %s" % (f(58 + r * 0.3), f(48 - r), f(58 + r * 1.2), f(58 + r * 0.3), f(48 + r)), color="#ffffff",
               sw=5)
    return c.svg()


def icon_coin():
    s, size = coin_frame(0, 34, "star")
    return s.replace('width="%d" height="%d"' % (size, size), 'width="96" height="96"')


def icon_bone():
    c = glyph_canvas()
    draw_bone(c, 48, 48, 78, 22, -30)
    return c.svg()


def icon_life():
    c = glyph_canvas()
    c.part(heart_path(48, 50, 1.1), HEART, shade_amt=0.24, hi_amt=0.7)
    return c.svg()


def icon_magnet():
    c = glyph_canvas()
    c.push("translate(-16 -18) scale(1.0)")
    body = Path("M28 30 L28 70 C28 100 100 100 100 70 L100 30 L76 30 L76 70 C76 80 52 80 52 70 L52 30 Z")
    c.part(body, "#ef3e4a", shade_amt=0.22, hi_mode="rim")
    for x in (28, 76):
        c.part(RRect(x, 18, 24, 22, 3), "#d8dde8", shade_amt=0.2, hi=False)
    c.pop()
    return c.svg()


def icon_key(col):
    c = glyph_canvas()
    c.push("translate(-16 -16) rotate(-35 64 64)")
    shapes = [Ellipse(38, 64, 22), RRect(52, 57, 62, 14, 6), RRect(90, 64, 10, 20, 3), RRect(104, 64, 10, 15, 3)]
    c.part(shapes, col, shade_amt=0.24, hi_mode="spot")
    c.flat(Ellipse(38, 64, 9), OUTLINE)
    c.pop()
    return c.svg()


# ------------------------------------------------------------------ on-screen controls (200x200)
def control(kind):
    c = Canvas(200, 200)
    c.part(Ellipse(100, 100, 90), "#ffffff", shade_amt=0.14, shade_dir=(0, 1), hi=False)
    c.flat(Ellipse(100, 100, 74), "none", stroke="#c9c2e0", sw=4)
    col = "#5a4f78"
    if kind in ("left", "right"):
        c.push("translate(200 0) scale(-1 1)" if kind == "left" else None)
        c.part(rounded_star(108, 100, 50, 25, 3, rot=0, k=0.18), col, shade_amt=0, hi=False)
        if kind == "left":
            c.pop()
        else:
            c.pop()
    elif kind == "jump":
        c.part(rounded_star(100, 94, 50, 25, 3, rot=-90, k=0.18), col, shade_amt=0, hi=False)
        c.part(RRect(86, 112, 28, 30, 6), col, shade_amt=0, hi=False)
    elif kind == "fire":
        draw_bone(c, 100, 100, 110, 32, -30)
    return c.svg()


# ------------------------------------------------------------------ logo (1024x400)
def logo():
    c = Canvas(1024, 400)
    # a big bone plate behind the title
    c.part(bone_shapes(512, 200, 900, 150, 0), "#fff4d6", shade_amt=0.18, hi=False, sw=10)
    for x, y, r in ((96, 70, 26), (940, 330, 22), (880, 60, 16)):
        c.part(rounded_star(x, y, r, r * 0.45), GOLD, shade_amt=0.2, hi=False, sw=6)
    fam = "Comic Neue"
    # title with a thick outline and a dropped shadow layer for depth
    for dy, col, stroke, sw in ((14, "#b85a2a", "#2b2140", 26), (0, "#ff9f43", "#2b2140", 26)):
        c.raw('<text x="512" y="%d" font-family="%s" font-weight="bold" font-size="190" text-anchor="middle" '
              'letter-spacing="4" fill="%s" stroke="%s" stroke-width="%d" stroke-linejoin="round" paint-order="stroke">'
              'Fetch</text>' % (190 + dy, fam, col, stroke, sw))
    for dy, col in ((12, "#2f7fb8"), (0, "#4fb8ff")):
        c.raw('<text x="512" y="%d" font-family="%s" font-weight="bold" font-size="150" text-anchor="middle" letter-spacing="6" '
              'fill="%s" stroke="#2b2140" stroke-width="24" stroke-linejoin="round" paint-order="stroke">Quest</text>' % (
                  340 + dy, fam, col))
    # the hero peeks over the bone's left end
    import chars
    bust = chars.portrait(chars.BREEDS["dog1"])
    inner = bust[bust.index(">", bust.index("<svg")) + 1:bust.rindex("</svg>")]
    c.raw('<g transform="translate(18 176) scale(0.78)">%s</g>' % inner.replace('id="c', 'id="lgc').replace('url(#c', 'url(#lgc')
          .replace('id="m', 'id="lgm').replace('url(#m', 'url(#lgm'))
    # paw print dotting the title
    for x, y, s in ((880, 180, 1.2),):
        c.part(Ellipse(x, y + 8 * s, 20 * s, 17 * s), "#ff8fa8", shade_amt=0.15, hi=False, sw=6)
        for dx, dy in ((-22, -14), (-8, -28), (8, -28), (22, -14)):
            c.part(Ellipse(x + dx * s, y + dy * s, 7 * s, 9 * s), "#ff8fa8", shade_amt=0.15, hi=False, sw=5)
    return c.svg()


def build():
    S = []

    def add(name, svg, w, h, extra=None):
        S.append(Sprite(name, svg, w, h, (0.5, 0.5), extra))
    add("panel", panel(), 256, 256, {"slice": [48, 48, 48, 48]})
    add("button", button("#4fcf6a"), 256, 128, {"slice": [48, 48, 48, 48]})
    add("button_pressed", button("#4fcf6a", True), 256, 128, {"slice": [48, 48, 48, 48]})
    add("button_disabled", button("#a9adbf"), 256, 128, {"slice": [48, 48, 48, 48]})
    add("btn_round", btn_round("#ff9f43"), 160, 160)
    add("btn_round_pressed", btn_round("#ff9f43", True), 160, 160)
    for region, col in REGIONS.items():
        add("level_disc_" + region, disc(col), 240, 240)
    add("level_crest_crab", disc("#4fb8ff", 300, crab_emblem, ring=GOLD), 300, 300)
    add("level_crest_helmet", disc("#6b4a8a", 300, helmet_emblem, ring=GOLD), 300, 300)
    add("locked_btn", locked(), 240, 240)
    add("star_full", star(96, True), 96, 96)
    add("star_empty", star(96, False), 96, 96)
    add("star_big_full", star(256, True), 256, 256)
    add("star_big_empty", star(256, False), 256, 256)
    add("heart_full", heart(True), 96, 96)
    add("heart_empty", heart(False), 96, 96)
    add("icon_coin", icon_coin(), 96, 96)
    add("icon_bone", icon_bone(), 96, 96)
    add("icon_life", icon_life(), 96, 96)
    add("icon_magnet", icon_magnet(), 96, 96)
    for i, (k, col) in enumerate(KEYS.items()):
        add("icon_key%d" % i, icon_key(col), 96, 96)
    for nm, fn in (("pause", icon_pause), ("play", icon_play), ("restart", icon_restart), ("map", icon_map), ("shop", icon_shop),
                   ("settings", icon_settings), ("video", icon_video), ("close", icon_close), ("music", icon_music),
                   ("sound", icon_sound)):
        add("icon_" + nm, fn(), 96, 96)
    for k in ("left", "right", "jump", "fire"):
        add("ctl_" + k, control(k), 200, 200)
    add("bar_bg", bar(False), 256, 64, {"slice": [28, 24, 28, 24]})
    add("bar_fill", bar(True), 256, 64, {"slice": [28, 24, 28, 24]})
    add("logo", logo(), 1024, 400)
    return S, {}
