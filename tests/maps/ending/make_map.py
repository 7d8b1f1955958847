#!/usr/bin/env python3
# Writes Finale.tmj beside this file (not a game level): a short meadow run to a finish flag whose
# complete screen is the last level's, so that the end-to-end scripts can finish "the game" in a
# few seconds: the first finish plays the ending before the complete screen, a later one does not.
# Any run with a score earns two stars here (the thresholds 0 / 0 / 1000), as a real finish of the
# last level always stores stars. The ground comes from the level tool (tools/levels/build_levels.py).
#
#   python3 tests/maps/ending/make_map.py
import os
import shlex
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
import build_levels  # noqa: E402

FINALE = """
map 40 12 meadow
property maxTime 600
ground 0 12
ground 1-38 3
ground 39 12
object Start-Flag 2 3
object Coin 6-9 3
object Finish 14 3
complete LevelCompletePanel
"""

# The last level's number and thresholds on its complete screen.
PANEL = {"LevelCompleteCtrl.levelNumber": 15, "LevelCompleteCtrl.ScoreForOneStar": 0,
         "LevelCompleteCtrl.ScoreForTwoStars": 0, "LevelCompleteCtrl.ScoreForThreeStars": 1000}


def main():
    level = build_levels.Level("Finale")
    for raw in FINALE.strip().splitlines():
        line = raw.strip()
        if line and not line.startswith("#"):
            level.line(shlex.split(line))
    level.out_dir = HERE
    doc = level.build()
    for layer in doc["layers"]:
        for o in layer.get("objects", []):
            if o.get("name") == "LevelCompletePanel":
                for p in o.get("properties", []):
                    if p["name"] in PANEL:
                        p["value"] = PANEL[p["name"]]
    path = os.path.join(HERE, "Finale.tmj")
    build_levels.write_map(doc, path)
    print("wrote %s" % os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
