#!/usr/bin/python3
"""Checks that the committed art is what tools/art makes now.

The SVG sources (content/art-src), the atlases, the README and the tile set (content/levels/tiles.tsj)
are made again in memory and compared byte for byte. The PNGs are not rendered again (that needs
rsvg-convert and ImageMagick): each one's source digest is computed and compared with the one
content/art/digests.txt recorded when it was rendered, and the PNG with the digest recorded for it.
Usage: python3 tools/art/check_current.py   (exit status 1 and one line per stale file)
"""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import backgrounds  # noqa: E402
import build_art  # noqa: E402
import pack  # noqa: E402
import readme  # noqa: E402
import tiles  # noqa: E402
from staleness import ROOT, Staleness  # noqa: E402


def main():
    check = Staleness("python3 tools/art/build_art.py (needs librsvg2-bin and imagemagick)")
    svgs, pngs = {}, {}
    for name, mod in build_art.sheet_modules().items():
        sprites, clips = mod.build()
        plan = pack.SheetPlan(name, sprites, clips)
        svgs.update({name + "/" + f: text for f, text in plan.svgs.items()})
        check.compare(os.path.join(build_art.ART, name + ".json"), plan.atlas)
        pngs[name + ".png"] = plan.digest
    for name, svg, w, h in backgrounds.pictures():
        svgs["backgrounds/" + name + ".svg"] = svg
        pngs[name + ".png"] = pack.single_digest(svg, w, h)
    cells = tiles.cells()
    svgs.update({"tiles/" + name + ".svg": svg for name, svg, _, _ in cells})
    pngs["tiles.png"] = tiles.sheet_digest(cells)

    for name, text in sorted(svgs.items()):
        check.compare(os.path.join(build_art.SRC, name), text)
    check.only(build_art.SRC, ".svg", svgs)
    check.compare(os.path.join(ROOT, "content", "levels", "tiles.tsj"), tiles.tileset_text(tiles.ROWS))
    check.compare(os.path.join(build_art.ART, "README.md"), readme.text(build_art.ART))
    check.rendered(build_art.ART, pngs)
    check.only(build_art.ART, ".png", pngs)
    return check.finish("art")


if __name__ == "__main__":
    sys.exit(main())
