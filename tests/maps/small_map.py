# The frame the small hand-placed test maps share (keys/, mechanics/; not game levels): objects
# placed by world position, solid ground boxes, the objects every level needs, and the Tiled
# document written beside the map's maker. Cells: x = tile column, rows count up from the bottom.
import json
import os

T = 128


class SmallMap:
    def __init__(self, width, height):
        self.W, self.H = width, height
        self.objects = []

    def add(self, kind, name, x, y, props=None, w=0, h=0):
        """A point at world (x, y), or a rectangle centred there when w, h are given (in tiles)."""
        o = {"id": len(self.objects) + 1, "name": name, "type": kind, "rotation": 0, "visible": True,
             "x": (x - w / 2) * T, "y": (self.H - y - h / 2) * T, "width": w * T, "height": h * T}
        if not w:
            o["point"] = True
        if props:
            o["properties"] = [{"name": k, "type": t, "value": v} for k, t, v in props]
        self.objects.append(o)

    def solid(self, name, x0, x1, y0, y1):
        self.add("", name, (x0 + x1) / 2, (y0 + y1) / 2, [("collider", "string", "box"), ("trigger", "bool", False),
                                                          ("tag", "string", "Ground"), ("layer", "string", "Ground")],
                 x1 - x0, y1 - y0)

    def add_level_frame(self):
        """The controllers, cameras, start, player, bounds and complete screen of every level."""
        for kind in ["DataCtrl", "GameCtrl", "HUD", "GFXCtrl", "AudioCtrl", "CheckpointCtrl"]:
            self.add(kind, kind, 0, self.H, [("GameCtrl.maxTime", "int", 600)] if kind == "GameCtrl" else None)
        self.add("MainCamera", "Main Camera", 2.5, 3.5)
        self.add("GameCam", "Game Cam", 2.5, 3.5)
        self.add("BossCam", "Boss Cam", 2.5, 3.5)
        self.add("Start-Flag", "Start-Flag", 2.5, 3.5)
        self.add("Player", "Player", 2.5, 3)
        self.add("", "LevelBounds", self.W / 2, self.H / 2, None, self.W, self.H)
        self.add("LevelCompletePanel1", "LevelCompletePanel", 0.5, 0.5)

    def write(self, maker_file, name, ensure_ascii=True):
        """The map as NAME beside the maker (`maker_file`: its __file__)."""
        doc = {"compressionlevel": -1, "type": "map", "version": "1.10", "tiledversion": "1.10.2",
               "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
               "width": self.W, "height": self.H, "tilewidth": T, "tileheight": T, "nextlayerid": 2,
               "nextobjectid": len(self.objects) + 1, "properties": [{"name": "world", "type": "string", "value": "meadow"}],
               "tilesets": [],
               "layers": [{"id": 1, "name": "Objects", "type": "objectgroup", "draworder": "topdown", "opacity": 1,
                           "visible": True, "x": 0, "y": 0, "objects": self.objects}]}
        with open(os.path.join(os.path.dirname(os.path.abspath(maker_file)), name), "w", encoding="utf-8") as fh:
            fh.write(json.dumps(doc, indent=1, ensure_ascii=ensure_ascii) + "\n")
