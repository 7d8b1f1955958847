#!/usr/bin/env python3
# Writes Mechanics.tmj beside this file: a small test map (not a game level) with one of each
# mechanic and enemy kind on a flat ground strip, for the mechanics_*.fq end-to-end scripts.
# Cells: x = tile column, rows count up from the bottom; the ground's top is at y = 3.
import json
import os

W, H, T = 48, 14, 128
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

# The ground strip and the walls at both ends.
solid("Ground", 0, W, 0, 3)
solid("Left Wall", -1, 0, 0, H)
solid("Right Wall", W, W + 1, 0, H)

# A critter on flat ground, patrolling 6..10, heading left first.
add("", "Critter Left", 6, 3)
add("", "Critter Right", 10, 3)
add("Critter", "Critter", 8, 3, [("EnemyPatrol.leftBound", "object", 0), ("EnemyPatrol.rightBound", "object", 0),
                                 ("EnemyPatrol.moveSpeed", "float", -1.5)])

# A moving platform between two points 5 tiles apart, 2 tiles above the ground.
add("", "Route A", 15.5, 5.25)
add("", "Route B", 20.5, 5.25)
add("MovingPlatform", "MovingPlatform", 15.5, 5.25, [("MovingPlatform.points", "string", '["Route A", "Route B"]')])

# A dropping platform 3 tiles above the ground.
add("DroppingPlatform", "DroppingPlatform", 26, 6.25)

# A spring on the ground, a slow-falling draft, a knockback vent.
add("Spring", "Spring", 30.5, 3)
add("SlowFall", "SlowFall", 34, 8, [("sizeField", "string", "BoxCollider2D.size")], 2, 6)
add("Knockback", "Knockback", 38.5, 3.5)

# A beetle between two walls.
solid("Beetle Wall L", 41, 42, 3, 5)
solid("Beetle Wall R", 47, 48, 3, 5)
add("Beetle", "Beetle", 44.5, 3, [("SimpleMovement.moveSpeed", "float", 1.5)])

# Object properties name other objects by id.
ids = {o["name"]: o["id"] for o in objects}
for o in objects:
    if o["name"] == "Critter":
        o["properties"][0]["value"] = ids["Critter Left"]
        o["properties"][1]["value"] = ids["Critter Right"]

doc = {"compressionlevel": -1, "type": "map", "version": "1.10", "tiledversion": "1.10.2",
       "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
       "width": W, "height": H, "tilewidth": T, "tileheight": T, "nextlayerid": 2,
       "nextobjectid": len(objects) + 1, "properties": [{"name": "world", "type": "string", "value": "meadow"}],
       "tilesets": [],
       "layers": [{"id": 1, "name": "Objects", "type": "objectgroup", "draworder": "topdown", "opacity": 1,
                   "visible": True, "x": 0, "y": 0, "objects": objects}]}
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Mechanics.tmj"), "w", encoding="utf-8") as fh:
    fh.write(json.dumps(doc, indent=1) + "\n")
