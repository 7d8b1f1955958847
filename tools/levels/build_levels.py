#!/usr/bin/env python3
# Writes the Tiled maps content/levels/N.tmj from the readable level descriptions tools/levels/N.level:
# ground columns, blocks, pits, objects and decorations. Ground tiles get the neighbour-mask tile of
# their world, and every map gets the objects every level needs (save store, controller, HUD, cameras,
# player, respawn registry, effect and sound dispatchers, camera bounds and the fall-out strip).
#
#   python3 tools/levels/build_levels.py          # every description
#   python3 tools/levels/build_levels.py 1        # level 1 only
#   python3 tools/levels/build_levels.py tests/maps/enemies/Enemies.level   # a test map, written beside it
#
# Description lines (# starts a comment):
#   map W H WORLD                        size in tiles and the world's tiles (meadow, forest, beach, caves, castle)
#   property NAME VALUE                  a GameCtrl field of this level (maxTime, moveLeft, bossType, enemyValue)
#   ground A[-B] N                       columns A..B filled from row 0 up to row N-1 (the dog walks in row N)
#   block A[-B] R[-S]                    solid tiles in rows R..S of columns A..B (ledges, high roads)
#   object TEMPLATE X[-Y] R ["TEXT"]     a template copy centred in cell (X, R), one per column X..Y; TEXT names it
#                                        (a sign's words, which its dialogue box shows)
#   enemy TEMPLATE X R bounds A/B speed S  a patrolling enemy standing in cell (X, R) (its origin at its feet),
#                                        walking between markers at columns A and B, starting at speed S
#   archer X R left|right                an archer standing in cell (X, R) facing that way, in its detection zone
#   bee X R zone A-B R-S                 a bomber bee centred in cell (X, R), chasing while the dog is in the zone
#                                        of columns A..B, rows R..S
#   water A-B R-S                        a pool over columns A..B, rows R..S: water tiles (the top row the
#                                        moving surface) and a trigger tagged Water (any touch costs a life)
#   fish X R                             a fish spawner on the floor of cell (X, R), inside a pool
#   spawner TEMPLATE X R every S [boss NAME]  an EnemySpawner in cell (X, R) making a TEMPLATE every S seconds,
#                                        off for good once the object NAME is inactive
#   later TEMPLATE X[-Y] R ...           an object whose template comes with later work: listed, not placed
#   decor KIND X X ...                   tuft, flower, rock or bush on the surface of those columns
import json
import os
import re
import shlex
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LEVELS = os.path.join(ROOT, "content", "levels")
TILE = 128
WORLDS = ["meadow", "forest", "beach", "caves", "castle"]
DECOR = {"tuft": 9, "flower": 10, "rock": 11, "bush": 12}
# The water tiles of a world's ground tiles: the moving surface and the still depth.
WATER_SURFACE, WATER_DEPTH = 20, 24
# Neighbour mask of a ground tile: solid above, right, below, left.
ABOVE, RIGHT, BELOW, LEFT = 1, 2, 4, 8


def span(text):
    if "-" in text:
        a, b = text.split("-", 1)
        return range(int(a), int(b) + 1)
    return range(int(text), int(text) + 1)


class Level:
    def __init__(self, name):
        self.name = name
        self.width = self.height = 0
        self.world = "meadow"
        self.properties = {}
        self.solid = set()        # (x, row) with row 0 at the bottom
        self.objects = []         # (template, x, row, text)
        self.later = []
        self.enemies = []         # (template, x, row, left, right, speed)
        self.flyers = []          # ("archer", x, row, facing) / ("bee", x, row, zone) / ("fish", x, row)
        self.pools = []           # (columns, rows)
        self.spawners = []        # (template, x, row, seconds, boss name or None)
        self.decor = []           # (kind, x)

    def parse(self, path):
        with open(path, encoding="utf-8") as fh:
            for number, raw in enumerate(fh, 1):
                line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith("object") else raw.strip()
                if not line or line.startswith("#"):
                    continue
                words = shlex.split(line)
                try:
                    self.line(words)
                except (ValueError, IndexError) as e:
                    sys.exit("%s:%d: %s (%s)" % (path, number, line, e))

    def line(self, w):
        kind = w[0]
        if kind == "map":
            self.width, self.height, self.world = int(w[1]), int(w[2]), w[3]
            if self.world not in WORLDS:
                raise ValueError("unknown world " + self.world)
        elif kind == "property":
            value = w[2]
            if re.fullmatch(r"-?\d+", value):
                value = int(value)
            elif re.fullmatch(r"-?\d+\.\d*", value):
                value = float(value)
            elif value in ("true", "false"):
                value = value == "true"
            self.properties[w[1]] = value
        elif kind == "ground":
            top = int(w[2])
            for x in span(w[1]):
                for r in range(top):
                    self.solid.add((x, r))
        elif kind == "block":
            for x in span(w[1]):
                for r in span(w[2]):
                    self.solid.add((x, r))
        elif kind == "object":
            text = w[4] if len(w) > 4 else None
            for x in span(w[2]):
                self.objects.append((w[1], x, int(w[3]), text))
        elif kind == "enemy":
            if w[4] != "bounds" or w[6] != "speed":
                raise ValueError("expected: enemy TEMPLATE X R bounds A/B speed S")
            left, right = (int(v) for v in w[5].split("/"))
            if left >= right:
                raise ValueError("patrol bounds reversed")
            self.enemies.append((w[1], int(w[2]), int(w[3]), left, right, float(w[7])))
        elif kind == "archer":
            if w[3] not in ("left", "right"):
                raise ValueError("expected: archer X R left|right")
            self.flyers.append(("archer", int(w[1]), int(w[2]), w[3]))
        elif kind == "bee":
            if w[3] != "zone":
                raise ValueError("expected: bee X R zone A-B R-S")
            self.flyers.append(("bee", int(w[1]), int(w[2]), (span(w[4]), span(w[5]))))
        elif kind == "water":
            self.pools.append((span(w[1]), span(w[2])))
        elif kind == "fish":
            self.flyers.append(("fish", int(w[1]), int(w[2]), None))
        elif kind == "spawner":
            if w[4] != "every" or (len(w) > 6 and w[6] != "boss"):
                raise ValueError("expected: spawner TEMPLATE X R every S [boss NAME]")
            self.spawners.append((w[1], int(w[2]), int(w[3]), float(w[5]), w[7] if len(w) > 7 else None))
        elif kind == "later":
            self.later.append(" ".join(w[1:]))
        elif kind == "decor":
            if w[1] not in DECOR:
                raise ValueError("unknown decoration " + w[1])
            self.decor += [(w[1], int(x)) for x in w[2:]]
        else:
            raise ValueError("unknown line kind " + kind)

    def add_enemies_of_the_air_and_water(self, add, prop, next_id):
        """Archers, bees with their zones, pools, fish spawners and enemy spawners."""
        def rect(columns, rows):
            """Tiled position and size of the rectangle over those cells."""
            x0, y_top = columns[0] * TILE, (self.height - rows[-1] - 1) * TILE
            return x0, y_top, len(columns) * TILE, len(rows) * TILE

        counts = {}

        def name_of(kind):
            counts[kind] = counts.get(kind, 0) + 1
            return "%s %d" % (kind, counts[kind])

        for columns, rows in self.pools:
            x, y, w, h = rect(columns, rows)
            add("", name_of("Water"), x, y, [prop("collider", "box"), prop("trigger", True), prop("tag", "Water"),
                                              prop("layer", "Water")], width=w, height=h, point=False)
        for kind, x, r, extra in self.flyers:
            cx = (x + 0.5) * TILE
            if kind == "archer":
                # The archer's origin is at its feet, on the floor of its cell.
                add("Archer" if extra == "left" else "ArcherRight", name_of("Archer"), cx, (self.height - r) * TILE)
            elif kind == "bee":
                bee_id = next_id[0]
                name = name_of("Bee")
                add("Bee", name, cx, (self.height - r - 0.5) * TILE)
                zx, zy, zw, zh = rect(*extra)
                add("BeeZone", name + " zone", zx, zy, [
                    {"name": "BeeActivator.bee", "type": "object", "value": bee_id},
                    prop("sizeField", "BoxCollider2D.size")], width=zw, height=zh, point=False)
            elif kind == "fish":
                # Just above the pool's floor, so the fish starts clear of it.
                add("FishSpawner", name_of("FishSpawner"), cx, (self.height - r - 0.3) * TILE)
        for template, x, r, seconds, boss in self.spawners:
            props = [prop("EnemySpawner.enemy", "template:" + template), prop("EnemySpawner.spawnDelay", seconds)]
            if boss:
                props.append(prop("EnemySpawner.EnemyBoss", boss))
            add("EnemySpawner", name_of("EnemySpawner"), (x + 0.5) * TILE, (self.height - r - 0.5) * TILE, props)

    # ---- tiles -------------------------------------------------------------------------------

    def is_solid(self, x, r):
        # Beyond the sides and below the bottom the ground goes on; above the top is open sky.
        if r >= self.height:
            return False
        if r < 0 or x < 0 or x >= self.width:
            return True
        return (x, r) in self.solid

    def ground_tile(self, x, r):
        mask = 0
        if self.is_solid(x, r + 1):
            mask |= ABOVE
        if self.is_solid(x + 1, r):
            mask |= RIGHT
        if self.is_solid(x, r - 1):
            mask |= BELOW
        if self.is_solid(x - 1, r):
            mask |= LEFT
        return 2 * WORLDS.index(self.world) * 16 + mask

    def surface(self, x):
        """The lowest empty row above ground in column x (where things stand)."""
        r = 0
        while (x, r) in self.solid:
            r += 1
        return r

    def layer_data(self, cell):
        data = []
        for row in range(self.height):           # Tiled rows from the top
            r = self.height - 1 - row
            for x in range(self.width):
                tile = cell(x, r)
                data.append(0 if tile is None else tile + 1)   # firstgid 1
        return data

    # ---- the map -------------------------------------------------------------------------------

    def build(self, tileset="tiles.tsj"):
        objects = []
        next_id = [1]

        def px(x, r):
            """Tiled pixel position of the centre of cell (x, r)."""
            return (x + 0.5) * TILE, (self.height - r - 0.5) * TILE

        def add(template, name, x, y, props=(), width=0, height=0, point=True):
            o = {"id": next_id[0], "name": name, "type": template, "x": x, "y": y, "width": width,
                 "height": height, "rotation": 0, "visible": True}
            if point:
                o["point"] = True
            if props:
                o["properties"] = [dict(p) for p in props]
            objects.append(o)
            next_id[0] += 1

        def prop(name, value):
            kind = "bool" if isinstance(value, bool) else "int" if isinstance(value, int) else \
                "float" if isinstance(value, float) else "string"
            return {"name": name, "type": kind, "value": value}

        start = next(((x, r) for t, x, r, _ in self.objects if t == "Start-Flag"), None)
        if start is None:
            sys.exit("level %s has no Start-Flag" % self.name)

        # What every level needs.
        game = [prop("GameCtrl." + k, v) for k, v in sorted(self.properties.items())]
        add("DataCtrl", "DataCtrl", 0, 0)
        add("GameCtrl", "GameCtrl", 0, 0, game)
        add("HUD", "HUD", 0, 0)
        add("GFXCtrl", "GFXCtrl", 0, 0)
        add("AudioCtrl", "AudioCtrl", 0, 0)
        add("CheckpointCtrl", "CheckpointCtrl", 0, 0)
        add("MainCamera", "Main Camera", *px(*start))
        add("GameCam", "Game Cam", *px(*start))
        add("BossCam", "Boss Cam", *px(*start))
        sx, sy = px(*start)
        # The three dogs stand on the start flag; the selecter, placed first, switches on the
        # chosen one before anything looks for the player.
        add("PlayerSelecter", "PlayerSelecter", 0, 0)
        add("Player", "Player", sx, sy + TILE / 2)   # the player's origin is at its feet
        for dog in ("Player2", "Player3"):
            add(dog, dog, sx, sy + TILE / 2)
            objects[-1]["visible"] = False
        # The camera's outline: the whole map, on a layer nothing collides with.
        add("", "LevelBounds", 0, 0, width=self.width * TILE, height=self.height * TILE, point=False)
        # The fall-out strip: x -5 to W+5, rows -4 to -1.
        add("FallOutZone", "GarbageCtrl", -5 * TILE, self.height * TILE, [prop("sizeField", "BoxCollider2D.size")],
            width=(self.width + 10) * TILE, height=4 * TILE, point=False)

        placed = []
        for template, x, r, text in self.objects:
            name = template if template == "Start-Flag" else (text if text else template)
            props = ()
            if template == "Sign" and text:
                name = "Sign: " + text
                props = (prop("DialogueCtrl.dialogueText", text),)   # the words its dialogue box shows
            add(template, name, *px(x, r), props)
            placed.append(template)

        # Enemies stand on the surface (their origin is at the feet) and patrol between two
        # markers in their own row; each marker's name is unique, as object properties name it.
        counts = {}
        for template, x, r, left, right, speed in self.enemies:
            counts[template] = counts.get(template, 0) + 1
            name = "%s %d" % (template, counts[template])
            ids = []
            for side, bx in (("left", left), ("right", right)):
                cx, cy = px(bx, r)
                ids.append(next_id[0])
                add("", "%s %s bound" % (name, side), cx, cy + TILE / 2)
            cx, cy = px(x, r)
            add(template, name, cx, cy + TILE / 2, [
                {"name": "EnemyPatrol.leftBound", "type": "object", "value": ids[0]},
                {"name": "EnemyPatrol.rightBound", "type": "object", "value": ids[1]},
                prop("EnemyPatrol.moveSpeed", speed)])

        self.add_enemies_of_the_air_and_water(add, prop, next_id)

        ground = self.layer_data(lambda x, r: self.ground_tile(x, r) if (x, r) in self.solid else None)
        decor_at = {}
        for kind, x in self.decor:
            r = self.surface(x)
            if r < self.height and (x, r) not in self.solid:
                decor_at[(x, r)] = (2 * WORLDS.index(self.world) + 1) * 16 + DECOR[kind]
        decor = self.layer_data(lambda x, r: decor_at.get((x, r)))
        # Pools: the world's moving water surface on their top row, still water below.
        water_at = {}
        for columns, rows in self.pools:
            for x in columns:
                for r in rows:
                    water_at[(x, r)] = 2 * WORLDS.index(self.world) * 16 + (WATER_SURFACE if r == rows[-1] else WATER_DEPTH)
        water = self.layer_data(lambda x, r: water_at.get((x, r)))

        def tile_layer(lid, name, data, props):
            return {"id": lid, "name": name, "type": "tilelayer", "width": self.width, "height": self.height,
                    "x": 0, "y": 0, "opacity": 1, "visible": True, "data": data, "properties": props}

        layers = [
            tile_layer(1, "Decor", decor, [prop("collider", "none"), prop("sortingOrder", -9)]),
            tile_layer(2, "Ground", ground, [prop("collider", "solid"), prop("tag", "Ground"), prop("layer", "Ground")]),
        ]
        if water_at:
            # Over the fish (drawn at 25) and a little see-through, so a fish under water shows.
            layers.append(tile_layer(4, "Water", water, [prop("collider", "none"), prop("sortingOrder", 30)]))
            layers[-1]["opacity"] = 0.8
        layers += [
            {"id": 3, "name": "Objects", "type": "objectgroup", "draworder": "topdown", "opacity": 1,
             "visible": True, "x": 0, "y": 0, "objects": objects},
        ]
        return {
            "compressionlevel": -1, "type": "map", "version": "1.10", "tiledversion": "1.10.2",
            "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
            "width": self.width, "height": self.height, "tilewidth": TILE, "tileheight": TILE,
            "nextlayerid": max(layer["id"] for layer in layers) + 1, "nextobjectid": next_id[0],
            "properties": [prop("world", self.world)],
            "tilesets": [{"firstgid": 1, "source": tileset}],
            "layers": layers,
        }


def write_map(doc, path):
    # One tile row per line keeps the map readable and its diffs small.
    rows_of = {}
    for i, layer in enumerate(doc["layers"]):
        if layer["type"] == "tilelayer":
            key = "@rows%d@" % i
            w, data = layer["width"], layer["data"]
            rows_of[key] = ",\n   ".join(", ".join(str(v) for v in data[j:j + w]) for j in range(0, len(data), w))
            layer["data"] = key
    text = json.dumps(doc, indent=1, ensure_ascii=False)
    for key, rows in rows_of.items():
        text = text.replace('"%s"' % key, "[\n   " + rows + "\n  ]")
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text + "\n")


def main(names):
    if not names:
        names = sorted(f[:-6] for f in os.listdir(HERE) if f.endswith(".level"))
    for name in names:
        if name.endswith(".level"):
            # A description elsewhere (a test map): the map goes beside it, with the game's tiles.
            source = os.path.abspath(name)
            path = source[:-6] + ".tmj"
            tileset = os.path.relpath(os.path.join(LEVELS, "tiles.tsj"), os.path.dirname(path))
            name = os.path.basename(source)[:-6]
        else:
            source = os.path.join(HERE, name + ".level")
            path = os.path.join(LEVELS, name + ".tmj")
            tileset = "tiles.tsj"
        level = Level(name)
        level.parse(source)
        doc = level.build(tileset)
        write_map(doc, path)
        print("wrote %s (%d x %d)" % (os.path.relpath(path, ROOT), level.width, level.height))
        if level.later:
            print("  not placed yet (templates to come): " + "; ".join(level.later))


if __name__ == "__main__":
    main(sys.argv[1:])
