#!/usr/bin/env python3
# Writes Faults.tmj beside this file from Faults.level with the level builder, then adds the faults
# the builder never makes: the pool's "Water" trigger removed, and an off-path name that is no enemy.
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "levels"))
import build_levels  # noqa: E402

level = build_levels.Level("Faults")
level.out_dir = HERE
level.parse(os.path.join(HERE, "Faults.level"))
doc = level.build()
objects = next(layer for layer in doc["layers"] if layer["type"] == "objectgroup")["objects"]
objects[:] = [o for o in objects if o["type"] != "Water"]
props = {p["name"]: p for p in doc["properties"]}
props["offPathEnemies"]["value"] = json.dumps(json.loads(props["offPathEnemies"]["value"]) + ["Critter 9"])
build_levels.write_map(doc, os.path.join(HERE, "Faults.tmj"))
print("wrote Faults.tmj")
