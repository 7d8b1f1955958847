#!/usr/bin/env python3
# Writes Keys.tmj beside this file: a small test map (not a game level) for the keys_*.fq and
# pause_*.fq end-to-end scripts: two signs, a checkpoint, the three keys in a row and a pit.
# Cells: x = tile column, rows count up from the bottom; the ground's top is at y = 3.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from small_map import SmallMap  # noqa: E402

MAP = SmallMap(64, 14)
W, H = MAP.W, MAP.H
add, solid = MAP.add, MAP.solid
MAP.add_level_frame()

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

MAP.write(__file__, "Keys.tmj", ensure_ascii=False)
