#!/usr/bin/env python3
# Writes Mechanics.tmj beside this file: a small test map (not a game level) with one of each
# mechanic and enemy kind on a flat ground strip, for the mechanics_*.fq end-to-end scripts.
# Cells: x = tile column, rows count up from the bottom; the ground's top is at y = 3.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from small_map import SmallMap  # noqa: E402

MAP = SmallMap(48, 14)
W, H = MAP.W, MAP.H
add, solid, objects = MAP.add, MAP.solid, MAP.objects
MAP.add_level_frame()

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

MAP.write(__file__, "Mechanics.tmj")
