#!/usr/bin/env python3
# Draws the overview picture of a level, docs/levels/N.png: the whole map rendered from its Tiled
# file by tmxrasterizer (Debian's "tiled"), the level's objects drawn with their own sprites, and
# the path of the level's normal run over it, from its replay played back headless by the replay
# maker (the dog's position every few frames).
#
#   python3 tools/levels/overview.py          # every level that has a normal-run replay
#   python3 tools/levels/overview.py 3 4      # those levels
#
# Needs tmxrasterizer (tiled), rsvg-convert (librsvg2-bin) and a build of fq_replaymaker
# (scripts/make-replays builds it; FQ_BUILD_DIR names another build folder than build-test).
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CONTENT = os.path.join(ROOT, "content")
REPLAYS = os.path.join(ROOT, "tests", "e2e", "replays")
DOCS = os.path.join(ROOT, "docs", "levels")
PX = 32                    # picture pixels per tile
ART_PX = 128               # art pixels per tile
TRACE_EVERY = 3            # frames between two points of the path
# Objects with nothing to see on the map.
UNSEEN = {"DataCtrl", "GameCtrl", "HUD", "GFXCtrl", "AudioCtrl", "CheckpointCtrl", "MainCamera", "GameCam",
          "BossCam", "FallOutZone", "Water"}


def normal_replay(number):
    for name in ("level%s_normal" % number, "level%s_run" % number):
        path = os.path.join(REPLAYS, name + ".replay")
        if os.path.exists(path):
            return path
    return None


def level_title(number):
    source = os.path.join(HERE, "%s.level" % number)
    if os.path.exists(source):
        with open(source, encoding="utf-8") as fh:
            m = re.match(r'#\s*Level \d+ "([^"]+)"', fh.readline())
            if m:
                return "Level %s · %s" % (number, m.group(1))
    return "Level %s" % number


# ---- sprites of templates -----------------------------------------------------------------------

_atlases = {}


def atlas(sheet):
    if sheet not in _atlases:
        with open(os.path.join(CONTENT, "art", sheet + ".json"), encoding="utf-8") as fh:
            _atlases[sheet] = json.load(fh)
    return _atlases[sheet]


def template(name):
    path = os.path.join(CONTENT, "templates", name + ".json")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as fh:
        doc = json.load(fh)
    return doc.get("object", doc)


def vec(v, default):
    if v is None:
        return default
    if isinstance(v, (int, float)):
        return [v, v]
    return [v[0], v[1] if len(v) > 1 else default[1]]


def sprites_of(obj, x=0.0, y=0.0, sx=1.0, sy=1.0, depth=0):
    """(sprite name, x, y, scale x, scale y, sorting order) of every active sprite of an object
    description and its template, in units relative to the object."""
    out = []
    if depth > 8 or obj.get("active", True) is False:
        return out
    base = template(obj["template"]) if obj.get("template") else None
    comps = {}
    for source in (base or {}, obj):
        for c in source.get("components", []):
            comps.setdefault(c["type"], {}).update(c.get("fields", {}))
    renderer = comps.get("SpriteRenderer")
    if renderer and str(renderer.get("sprite", "")).startswith("sprite:"):
        out.append((renderer["sprite"][7:], x, y, sx, sy, renderer.get("sortingOrder", 0)))
    children = {}
    for source in (base or {}, obj):
        for ch in source.get("children", []):
            children.setdefault(ch.get("name"), {}).update(ch)
    for ch in children.values():
        px, py = vec(ch.get("position"), [0, 0])
        csx, csy = vec(ch.get("scale"), [1, 1])
        out += sprites_of(ch, x + px * sx, y + py * sy, sx * csx, sy * csy, depth + 1)
    return out


def sprite_svg(name, cx, cy, sx, sy, rotation, height_px):
    """An <svg> element cropping the sprite from its sheet (beside the picture's SVG file, where
    rsvg-convert reads images from), its pivot at (cx, cy) units."""
    sheet, frame_name = name.split("/", 1)
    a = atlas(sheet)
    fr = a["frames"].get(frame_name)
    if not fr:
        return ""
    w, h = fr["w"] / ART_PX * PX, fr["h"] / ART_PX * PX
    pivot = fr.get("pivot", [0.5, 0.5])
    px, py = cx * PX, height_px - cy * PX
    inner = ('<svg x="%.1f" y="%.1f" width="%.1f" height="%.1f" viewBox="%d %d %d %d" preserveAspectRatio="none">'
             '<image href="%s" x="0" y="0" width="%d" height="%d"/></svg>') % (
        -pivot[0] * w, -(1 - pivot[1]) * h, w, h, fr["x"], fr["y"], fr["w"], fr["h"], a["image"], a["width"], a["height"])
    return '<g transform="translate(%.1f %.1f) rotate(%.1f) scale(%.2f %.2f)">%s</g>' % (px, py, rotation, sx, sy, inner)


def draft_svg(o):
    """A draft over its whole rectangle: its picture repeated once a tile, half see-through, as
    the game draws it."""
    a = atlas("objects")
    fr = a["frames"]["draft"]
    x0, y0 = o["x"] / 128.0 * PX, o["y"] / 128.0 * PX
    w, h = o["width"] / 128.0 * PX, o["height"] / 128.0 * PX
    pattern = "draft%d" % o["id"]
    return ('<defs><pattern id="%s" patternUnits="userSpaceOnUse" x="%.1f" y="%.1f" width="%d" height="%d">'
            '<svg width="%d" height="%d" viewBox="%d %d %d %d" preserveAspectRatio="none"><image href="%s" width="%d" '
            'height="%d"/></svg></pattern></defs><rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="url(#%s)" '
            'opacity="0.5"/>') % (pattern, x0, y0, PX, PX, PX, PX, fr["x"], fr["y"], fr["w"], fr["h"], a["image"],
                                  a["width"], a["height"], x0, y0, w, h, pattern)


# ---- the picture -------------------------------------------------------------------------------

def trace(replay, out_path, build):
    tool = os.path.join(build, "fq_replaymaker")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    subprocess.run([tool, "--play", replay, "--trace", out_path, "--every", str(TRACE_EVERY)], check=True, env=env,
                   stdout=subprocess.DEVNULL)
    points = []
    with open(out_path) as fh:
        for line in fh:
            f, x, y, _ = line.split()
            points.append((int(f), float(x), float(y)))
    return points


def overview(number, build):
    tmj = os.path.join(CONTENT, "levels", "%s.tmj" % number)
    with open(tmj, encoding="utf-8") as fh:
        doc = json.load(fh)
    width, height = doc["width"], doc["height"]
    world = next((p["value"] for p in doc.get("properties", []) if p["name"] == "world"), "meadow")
    wpx, hpx = width * PX, height * PX
    title_h = 40
    with tempfile.TemporaryDirectory() as tmp:
        tiles_png = os.path.join(tmp, "map.png")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tmp)
        subprocess.run(["tmxrasterizer", "--tilesize", str(PX), "--hide-layer", "Objects", tmj, tiles_png], check=True,
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        replay = normal_replay(number)
        points = trace(replay, os.path.join(tmp, "trace.txt"), build) if replay else []

        # rsvg-convert reads images only from the SVG's own folder: the sheets go there.
        for f in os.listdir(os.path.join(CONTENT, "art")):
            if f.endswith(".png"):
                shutil.copy(os.path.join(CONTENT, "art", f), os.path.join(tmp, f))
        parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (wpx, hpx + title_h)]
        parts.append('<rect width="%d" height="%d" fill="#2b2140"/>' % (wpx, hpx + title_h))
        parts.append('<g transform="translate(0 %d)">' % title_h)
        # The world's sky, repeated along the map at the map's height.
        sky_w = hpx * 1024 / 576
        parts.append('<defs><pattern id="sky" patternUnits="userSpaceOnUse" width="%.1f" height="%d">'
                     '<image href="bg_%s_sky.png" width="%.1f" height="%d" preserveAspectRatio="none"/></pattern></defs>'
                     % (sky_w, hpx, world, sky_w, hpx))
        parts.append('<rect width="%d" height="%d" fill="url(#sky)"/>' % (wpx, hpx))
        parts.append('<image href="map.png" x="0" y="0" width="%d" height="%d"/>' % (wpx, hpx))

        drawn = []
        for layer in doc["layers"]:
            if layer["type"] != "objectgroup":
                continue
            for o in layer["objects"]:
                kind = o.get("type") or o.get("class") or ""
                if not kind or kind in UNSEEN or kind.startswith("LevelCompletePanel"):
                    continue
                t = template(kind)
                if t is None:
                    continue
                if kind == "SlowFall" and not o.get("point"):
                    drawn.append((3, draft_svg(o)))
                    continue
                cx = o["x"] / 128.0 + (o["width"] / 256.0 if not o.get("point") else 0)
                cy = height - o["y"] / 128.0 - (o["height"] / 256.0 if not o.get("point") else 0)
                rotation = o.get("rotation", 0)
                for sprite, dx, dy, sx, sy, order in sprites_of({"template": kind}):
                    drawn.append((order, sprite_svg(sprite, cx + dx, cy + dy, sx, sy, rotation, hpx)))
        for _, svg in sorted(drawn, key=lambda d: d[0]):
            parts.append(svg)

        if points:
            # The dog's path: its middle, about half a tile above its feet.
            line = " ".join("%.1f,%.1f" % (x * PX, hpx - (y + 0.44) * PX) for _, x, y in points)
            parts.append('<polyline points="%s" fill="none" stroke="#ffffff" stroke-width="6" stroke-linejoin="round" '
                         'stroke-linecap="round" opacity="0.85"/>' % line)
            parts.append('<polyline points="%s" fill="none" stroke="#e0307a" stroke-width="3" stroke-linejoin="round" '
                         'stroke-linecap="round"/>' % line)
            for f, x, y in points:
                if f % 30 == 0:   # a dot every second
                    parts.append('<circle cx="%.1f" cy="%.1f" r="3" fill="#2b2140"/>' % (x * PX, hpx - (y + 0.44) * PX))
        parts.append("</g>")
        seconds = (points[-1][0] if points else 0) // 30
        caption = level_title(number) + " (%s, %d × %d tiles)" % (world, width, height)
        if replay:
            caption += " — the normal run, %s: %d:%02d" % (os.path.basename(replay), seconds // 60, seconds % 60)
        parts.append('<text x="12" y="27" font-family="DejaVu Sans" font-size="20" font-weight="bold" fill="#ffffff">%s</text>'
                     % caption.replace("&", "&amp;"))
        parts.append("</svg>")
        svg_path = os.path.join(tmp, "overview.svg")
        with open(svg_path, "w", encoding="utf-8") as fh:
            fh.write("\n".join(parts))
        os.makedirs(DOCS, exist_ok=True)
        out = os.path.join(DOCS, "%s.png" % number)
        subprocess.run(["rsvg-convert", "--unlimited", "-o", out, svg_path], check=True)
        print("wrote %s (%d x %d px, %d path points)" % (os.path.relpath(out, ROOT), wpx, hpx + title_h, len(points)))


def main(args):
    for tool, package in (("tmxrasterizer", "tiled"), ("rsvg-convert", "librsvg2-bin")):
        if not shutil.which(tool):
            sys.exit("overview.py needs %s: apt-get install %s" % (tool, package))
    build = os.environ.get("FQ_BUILD_DIR", os.path.join(ROOT, "build-test"))
    if not os.path.exists(os.path.join(build, "fq_replaymaker")):
        sys.exit("overview.py needs the replay maker: build it with scripts/make-replays or set FQ_BUILD_DIR")
    numbers = args or [str(n) for n in range(1, 16) if os.path.exists(os.path.join(CONTENT, "levels", "%d.tmj" % n))
                       and normal_replay(n)]
    for n in numbers:
        overview(n, build)


if __name__ == "__main__":
    main(sys.argv[1:])
