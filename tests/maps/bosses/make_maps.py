#!/usr/bin/env python3
# Writes the two boss test arenas beside this file (not game levels): CrabArena.tmj for the Crab
# King and OrcArena.tmj for the orc, each with the bone bag, bones, keys 0 and 1 raising the sign
# platform, a checkpoint, the arena with its boss, bone supply, lever and caged friend. The ground
# comes from the level tool's descriptions (tools/levels/build_levels.py); the boss objects are
# added here. Cells: x = tile column, rows count up from the bottom; positions are world units.
#
#   python3 tests/maps/bosses/make_maps.py
import json
import os
import shlex
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
import build_levels  # noqa: E402

T = build_levels.TILE

CRAB = """
map 64 16 beach
property maxTime 600
property bossType Boss1
property Boss CrabKing
property bossSign BossSign
property lever Lever
property enemySpawner Burrow
property signPlatform DriftwoodBridge
ground 0 16
ground 1-17 3
object Start-Flag 2 3
object BoneBag 4 3
object Bones3 7-9 3
object Key0 6 3
object Key1 10 3
object Bones3 11-13 3
object Checkpoint 15 3 "Checkpoint 1"
# The channel: water over columns 18-23, its surface a row below the bridge that rises over it.
ground 18-23 1
water 18-23 1-1
ground 24-26 3
# The arena, columns 27-61: a 1-high step the brood turns at, planks 2 up over 33-36 and 41-44.
ground 27 4
ground 28-61 3
block 33-36 4
block 41-44 4
ground 62-63 16
object LevelCompletePanel1 0 0 "LevelCompletePanel"
"""

ORC = """
map 64 18 castle
property maxTime 600
property bossType Boss2
property Boss OrcBoss
property lever Lever
property enemySpawner "Imp Pen"
property signPlatform Drawbridge
ground 0 18
ground 1-17 6
object Start-Flag 2 6
object BoneBag 4 6
object Bones3 6-8 6
object Key0 10 6
object Key1 13 6
object Checkpoint 16 6 "Checkpoint 1"
# The moat over columns 18-23, its surface a row below the drawbridge, then the corridor to the drop.
ground 18-23 4
water 18-23 4-4
ground 24-31 6
# The bone pen on the corridor: 1-high walls at columns 25 and 30, the dog hops over them.
block 25 6
block 30 6
# The throne hall, columns 32-61, 3 rows below the corridor.
ground 32-61 3
ground 62-63 18
object LevelCompletePanel1 0 0 "LevelCompletePanel"
"""


class Arena:
    def __init__(self, name, description):
        self.level = build_levels.Level(name)
        for raw in description.strip().splitlines():
            line = raw.strip()
            if line and not line.startswith("#"):
                self.level.line(shlex.split(line))
        self.level.out_dir = HERE
        self.doc = self.level.build()
        self.layer = next(layer for layer in self.doc["layers"] if layer["type"] == "objectgroup")
        self.h = self.level.height

    def add(self, template, name, x, y, props=None, w=0, h=0, active=True):
        """A point at world (x, y), or a w x h rectangle centred there."""
        o = {"id": self.doc["nextobjectid"], "name": name, "type": template, "rotation": 0, "visible": True,
             "x": (x - w / 2) * T, "y": (self.h - y - h / 2) * T, "width": w * T, "height": h * T}
        if not w:
            o["point"] = True
        props = list(props or [])
        if not active:
            props.append(("active", False))
        if props:
            o["properties"] = [prop(k, v) for k, v in props]
        self.layer["objects"].append(o)
        self.doc["nextobjectid"] += 1

    def set(self, name, key, value):
        o = next(o for o in self.layer["objects"] if o["name"] == name)
        o.setdefault("properties", []).append(prop(key, value))

    def write(self):
        path = os.path.join(HERE, self.level.name + ".tmj")
        build_levels.write_map(self.doc, path)
        print("wrote %s" % os.path.relpath(path, ROOT))


def prop(name, value):
    if isinstance(value, bool):
        return {"name": name, "type": "bool", "value": value}
    if isinstance(value, (int, float)):
        return {"name": name, "type": "float" if isinstance(value, float) else "int", "value": value}
    if isinstance(value, list):
        return {"name": name, "type": "string", "value": json.dumps(value)}
    return {"name": name, "type": "string", "value": value}


def boss_camera(a, x0, x1):
    """The arena's outline (on the camera's layer) and the boss camera confined to it."""
    a.add("", "ArenaBounds", (x0 + x1) / 2, a.h / 2, [("layer", "Bounds")], x1 - x0, a.h)
    a.set("Boss Cam", "VirtualCamera.confiner", "ArenaBounds")
    a.add("TargetGroup1", "TargetGroup1", (x0 + x1) / 2, a.h / 2)


def crab_arena():
    a = Arena("CrabArena", CRAB)
    a.add("DriftwoodBridge", "DriftwoodBridge", 21, 2.75, active=False)
    a.add("BossSign", "BossSign", 25.5, 3, [("SignCtrl.enemySpawner", "Burrow")])
    # The burrow high in front of the crab: its brood drops in and bounces between the crab and the step.
    a.add("Burrow", "Burrow", 45.5, 10, [("EnemySpawner.EnemyBoss", "CrabKing")], active=False)
    a.add("CrabKing", "CrabKing", 48.5, 3)
    a.add("Lever", "Lever", 39.5, 3, [("LeverCtrl.cageCollider", "CageBars"),
                                      ("LeverCtrl.stairs", ["Barrier 1", "Barrier 2"]),
                                      ("LeverCtrl.bossLevelComplete", "CagedFriend")], active=False)
    # Behind the crab: two barrier blocks on the way, the cage bars, the friend inside.
    a.add("BarrierBlock", "Barrier 1", 53.5, 3.5)
    a.add("BarrierBlock", "Barrier 2", 53.5, 4.5)
    a.add("CageBars", "CageBars", 55.5, 3)
    a.add("CagedFriend", "CagedFriend", 58.5, 3, active=False)
    boss_camera(a, 24, 64)
    a.write()


def orc_arena():
    a = Arena("OrcArena", ORC)
    a.add("Drawbridge", "Drawbridge", 21, 5.75, active=False)
    # The step-crate under the drop, hidden while the fight runs; the slab closes the drop instead.
    a.add("Crate", "Step Crate", 32.5, 3.5)
    a.add("Slab", "Slab", 33, 6.25, active=False)
    a.add("OrcReadyArea", "OrcReadyArea", 34.5, 3, [("OrcBossStart.orcBoss", "OrcBoss"),
                                                    ("OrcBossStart.crate", "Step Crate"),
                                                    ("OrcBossStart.newFloor", "Slab")])
    a.add("", "Orc left bound", 38.5, 3)
    a.add("", "Orc right bound", 56.5, 3)
    a.add("OrcBoss", "OrcBoss", 38.5, 3, [("OrcBossAI.leftBound", "Orc left bound"),
                                          ("OrcBossAI.rightBound", "Orc right bound"),
                                          ("OrcBossAI.ReadyArea", "OrcReadyArea"),
                                          ("OrcBossAI.levelComplete", "BossKey")])
    # The bone pen: an imp every 10 s from the level's start, off for good once the orc is beaten.
    a.add("EnemySpawner", "Imp Pen", 27.5, 9.5, [("EnemySpawner.EnemyBoss", "OrcBoss")])
    a.add("BossKey", "BossKey", 47.5, 4, active=False)
    a.add("Lever", "Lever", 44.5, 3, [("LeverCtrl.cageCollider", "CageBars"),
                                      ("LeverCtrl.stairs", ["Barrier 1", "Barrier 2"]),
                                      ("LeverCtrl.bossLevelComplete", "CagedFriend")], active=False)
    a.add("BarrierBlock", "Barrier 1", 58.5, 3.5)
    a.add("BarrierBlock", "Barrier 2", 58.5, 4.5)
    a.add("CageBars", "CageBars", 59.5, 3)
    a.add("CagedFriend", "CagedFriend", 60.5, 3, active=False)
    boss_camera(a, 32, 64)
    a.write()


if __name__ == "__main__":
    crab_arena()
    orc_arena()
