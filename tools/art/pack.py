# Renders SVG sources with rsvg-convert and packs frames into sprite-sheet PNGs + JSON atlases.
# Frames keep their full authored size (no trimming) so pivots stay exactly where they were drawn.
import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
import digests  # noqa: E402

PAD = 2
# How rsvg-convert renders and ImageMagick writes every PNG: part of each PNG's source digest.
RENDER_ARGS = ["rsvg-convert", "-f", "png"]
PNG_ARGS = ["-strip", "-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9"]
SHEET_PNG_ARGS = PNG_ARGS + ["-define", "png:color-type=6"]
_render_dir = []


def render_dir(*parts):
    """A folder for intermediate renders, new for each run and removed when it ends."""
    if not _render_dir:
        _render_dir.append(tempfile.mkdtemp(prefix="fq-art-"))
        atexit.register(shutil.rmtree, _render_dir[0], True)
    return os.path.join(_render_dir[0], *parts)


class Sprite:
    def __init__(self, name, svg, w, h, pivot=(0.5, 0.5), extra=None):
        self.name, self.svg, self.w, self.h, self.pivot = name, svg, w, h, pivot
        self.extra = extra or {}
        self.png = None
        self.x = self.y = 0


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)


def render_all(jobs):
    """jobs: list of (svg_path, png_path, w, h)."""
    def one(j):
        svg, png, w, h = j
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(RENDER_ARGS + ["-w", str(w), "-h", str(h), "-o", png, svg], check=True)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as ex:
        list(ex.map(one, jobs))


def shelf_pack(sprites, max_w=2048):
    order = sorted(sprites, key=lambda s: (-s.h, -s.w, s.name))
    area = sum((s.w + PAD) * (s.h + PAD) for s in sprites)
    width = 256
    while width < max_w and width * width < area * 1.15:
        width *= 2
    width = max(width, max(s.w for s in sprites) + 2 * PAD)
    x, y, row_h = PAD, PAD, 0
    for s in order:
        if x + s.w + PAD > width:
            x, y, row_h = PAD, y + row_h + PAD, 0
        s.x, s.y = x, y
        x += s.w + PAD
        row_h = max(row_h, s.h)
    height = y + row_h + PAD
    return width, height


def composite(out_png, width, height, placed):
    """placed: list of (png_path, x, y)."""
    cmd = ["convert", "-size", "%dx%d" % (width, height), "xc:none"]
    for png, x, y in placed:
        cmd += [png, "-geometry", "+%d+%d" % (x, y), "-composite"]
    cmd += SHEET_PNG_ARGS + [out_png]
    subprocess.run(cmd, check=True)


class SheetPlan:
    """Everything a sheet is made of, known without rendering: its SVG sources, its atlas and the
    digest of what its PNG is rendered from."""

    def __init__(self, name, sprites, clips, max_w=2048):
        seen = set()
        for s in sprites:
            if s.name in seen:
                raise SystemExit("duplicate frame %s in %s" % (s.name, name))
            seen.add(s.name)
        self.name, self.sprites = name, sprites
        self.width, self.height = shelf_pack(sprites, max_w)
        frames = {}
        for s in sorted(sprites, key=lambda s: s.name):
            e = {"x": s.x, "y": s.y, "w": s.w, "h": s.h, "pivot": [round(s.pivot[0], 4), round(s.pivot[1], 4)]}
            e.update(s.extra)
            frames[s.name] = e
        for c, clip in clips.items():
            for fr in clip["frames"]:
                if fr not in frames:
                    raise SystemExit("clip %s uses missing frame %s" % (c, fr))
        doc = {"image": name + ".png", "pixelsPerUnit": 128, "width": self.width, "height": self.height,
               "frames": frames, "clips": clips}
        self.atlas = _dump(doc)
        self.svgs = {s.name + ".svg": s.svg for s in sprites}
        self.digest = digests.source_digest(
            RENDER_ARGS, SHEET_PNG_ARGS, self.width, self.height,
            [[s.name, s.w, s.h, s.x, s.y, s.svg] for s in sorted(sprites, key=lambda s: s.name)])


def build_sheet(name, sprites, clips, src_dir, art_dir, max_w=2048):
    """Writes SVGs under src_dir/name/, renders them, packs NAME.png and NAME.json into art_dir."""
    plan = SheetPlan(name, sprites, clips, max_w)
    jobs = []
    for s in sprites:
        svg_path = os.path.join(src_dir, name, s.name + ".svg")
        write_if_changed(svg_path, s.svg)
        s.png = render_dir(name, s.name + ".png")
        jobs.append((svg_path, s.png, s.w, s.h))
    render_all(jobs)
    composite(os.path.join(art_dir, name + ".png"), plan.width, plan.height, [(s.png, s.x, s.y) for s in sprites])
    with open(os.path.join(art_dir, name + ".json"), "w", encoding="utf-8") as fh:
        fh.write(plan.atlas)
    digests.record(art_dir, {name + ".png": plan.digest})
    return plan.width, plan.height


def _dump(doc):
    # one frame per line keeps diffs readable while the file stays compact
    lines = ["{", '  "image": %s,' % json.dumps(doc["image"]), '  "pixelsPerUnit": %d,' % doc["pixelsPerUnit"],
             '  "width": %d, "height": %d,' % (doc["width"], doc["height"]), '  "frames": {']
    fr = list(doc["frames"].items())
    for i, (k, v) in enumerate(fr):
        lines.append("    %s: %s%s" % (json.dumps(k), json.dumps(v, separators=(", ", ": ")), "," if i < len(fr) - 1 else ""))
    lines.append("  },")
    lines.append('  "clips": {')
    cl = list(doc["clips"].items())
    for i, (k, v) in enumerate(cl):
        lines.append("    %s: %s%s" % (json.dumps(k), json.dumps(v, separators=(", ", ": ")), "," if i < len(cl) - 1 else ""))
    lines.append("  }")
    lines.append("}")
    return "\n".join(lines) + "\n"


def single_digest(svg_text, w, h):
    """The source digest of a PNG rendered from one SVG."""
    return digests.source_digest(RENDER_ARGS, PNG_ARGS, w, h, svg_text)


def finish_png(rendered, png_path):
    """Writes a rendered PNG without metadata, so a rebuild gives the same bytes."""
    subprocess.run(["convert", rendered] + PNG_ARGS + [png_path], check=True)


def clip(frames, fps=10, loop=True):
    return {"frames": list(frames), "fps": fps, "loop": loop}
