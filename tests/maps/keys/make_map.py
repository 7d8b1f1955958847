#!/usr/bin/env python3
# Writes Keys.tmj beside this file: a small test map (not a game level) for the keys_*.fq and
# pause_*.fq end-to-end scripts: two signs, a checkpoint, the three keys in a row and a pit.
# Cells: x = tile column, rows count up from the bottom; the ground's top is at y = 3.
import json
import os

W, H, T = 64, 14, 128
objects = []


def add(kind, name, x, y, props=None, w=0, h=0):
    """A point at world (x, y), or a rectangle centred there when w, h are given (in tiles)."""
    o = {"id": len(objects) + 1, "name": name, "type": kind, "rotation": 0, "visible": True,
         "x": (x - w / 2) * T, "y": (H - y - h / 2) * T, "width": w * T, "height": h * T}
    if not w:
        o["point"] = True
    if props:
        o["properties"] = [{"name": k, "type": t, "value": v} for k, t, v in props]
    objects.append(o)


def solid(name, x0, x1, y0, y1):
    add("", name, (x0 + x1) / 2, (y0 + y1) / 2, [("collider", "string", "box"), ("trigger", "bool", False),
                                                 ("tag", "string", "Ground"), ("layer", "string", "Ground")],
        x1 - x0, y1 - y0)


for kind in ["DataCtrl", "GameCtrl", "HUD", "GFXCtrl", "AudioCtrl", "CheckpointCtrl"]:
    add(kind, kind, 0, H, [("GameCtrl.maxTime", "int", 600)] if kind == "GameCtrl" else None)
add("MainCamera", "Main Camera", 2.5, 3.5)
add("GameCam", "Game Cam", 2.5, 3.5)
add("BossCam", "Boss Cam", 2.5, 3.5)
add("Start-Flag", "Start-Flag", 2.5, 3.5)
add("Player", "Player", 2.5, 3)
add("", "LevelBounds", W / 2, H / 2, None, W, H)
add("LevelCompletePanel1", "LevelCompletePanel", 0.5, 0.5)

# The ground, a 3-wide pit at x 40..43, the walls at both ends, and the fall-out strip below.
solid("Ground", 0, 40, 0, 3)
solid("Ground East", 43, W, 0, 3)
solid("Left Wall", -1, 0, 0, H)
solid("Right Wall", W, W + 1, 0, H)
add("FallOutZone", "GarbageCtrl", W / 2, -2, [("sizeField", "string", "BoxCollider2D.size")], W + 10, 4)

# Two signs on the way, then a checkpoint and the keys 0, 1, 2 in a row.
add("Sign", "First Sign", 6.5, 3.5, [("DialogueCtrl.dialogueText", "string", "Three keys wait ahead: take them in order, 1, 2, 3.")])
add("Sign", "Second Sign", 12.5, 3.5, [("DialogueCtrl.dialogueText", "string", "The last key opens the way home!")])
add("Checkpoint", "Checkpoint 1", 16.5, 3.5)
add("Key0", "Key0", 22.5, 3.5)
add("Key1", "Key1", 28.5, 3.5)
add("Key2", "Key2", 34.5, 3.5)

doc = {"compressionlevel": -1, "type": "map", "version": "1.10", "tiledversion": "1.10.2",
       "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
       "width": W, "height": H, "tilewidth": T, "tileheight": T, "nextlayerid": 2,
       "nextobjectid": len(objects) + 1, "properties": [{"name": "world", "type": "string", "value": "meadow"}],
       "tilesets": [],
       "layers": [{"id": 1, "name": "Objects", "type": "objectgroup", "draworder": "topdown", "opacity": 1,
                   "visible": True, "x": 0, "y": 0, "objects": objects}]}
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Keys.tmj"), "w", encoding="utf-8") as fh:
    fh.write(json.dumps(doc, indent=1, ensure_ascii=False) + "\n")
