#!/usr/bin/env python3
# Writes the Tiled maps content/levels/N.tmj from the readable level descriptions tools/levels/N.level:
# ground columns, blocks, pits, objects and decorations. Ground tiles get the neighbour-mask tile of
# their world, and every map gets the objects every level needs (save store, controller, HUD, cameras,
# player, respawn registry, effect and sound dispatchers, camera bounds and the fall-out strip).
#
#   python3 tools/levels/build_levels.py          # every description
#   python3 tools/levels/build_levels.py 1        # level 1 only
#   python3 tools/levels/build_levels.py tests/maps/enemies/Enemies.level   # any description (a test
#                                                 map): the map goes beside it, with the game's tiles
#
# Description lines (# starts a comment):
#   map W H WORLD                        size in tiles and the world's tiles, background and theme (meadow,
#                                        forest, beach, caves, castle)
#   property NAME VALUE                  a GameCtrl field of this level (maxTime, moveLeft, bossType, enemyValue,
#                                        gameTheme; the theme defaults to the world's)
#   ground A[-B] N                       columns A..B filled from row 0 up to row N-1 (the dog walks in row N)
#   block A[-B] R[-S]                    solid tiles in rows R..S of columns A..B (ledges, high roads, walls)
#   clear A[-B] R[-S]                    empties rows R..S of columns A..B again (a tunnel or a hole through
#                                        ground laid down by the lines before)
#   plank A[-B] TOP                      a one-way wooden plank over columns A..B whose top edge is at height TOP
#   water A-B R-S                        a pool over columns A..B, rows R..S: water tiles (the top row the
#                                        moving surface) and its "Water" trigger (any touch costs a life)
#   draft A-B R-S                        a slow-falling draft over columns A..B, rows R..S: inside it the dog
#                                        sinks slowly with no air jump (its bottom row should lie on ground)
#   object TEMPLATE X[-Y] R[-S] ["TEXT"] [rotate DEG] [size W H]
#                                        a template copy centred in cell (X, R), one per cell of X..Y, R..S; TEXT
#                                        names it (a sign's words, which its dialogue box shows); objects that
#                                        stand on their foot (springs, stumps) stand on the cell's bottom; rotate turns
#                                        it counter-clockwise (a tilted spring); size gives its trigger W x H
#                                        cells from its own cell to the right and up (a key that fills the
#                                        whole passage it sits in)
#   enemy TEMPLATE X R speed S [secret]  a roaming enemy (a beetle) that turns at every wall, crate or enemy
#   enemy TEMPLATE X R bounds A/B speed S [secret]
#                                        a patrolling enemy standing in cell (X, R) (its origin at its feet),
#                                        walking between markers at columns A and B, starting at speed S; "secret"
#                                        marks an enemy off the main path (it counts for E, not for M)
#   archer X R left|right [secret]       an archer standing in cell (X, R) facing that way, in its detection zone
#   bee X R zone A-B R-S [secret]        a bomber bee centred in cell (X, R), chasing while the dog is in the zone
#                                        of columns A..B, rows R..S
#   fish X R                             a fish spawner on the floor of cell (X, R), inside a pool (one enemy)
#   spawner TEMPLATE X R every S [boss NAME]  an EnemySpawner in cell (X, R) making a TEMPLATE every S seconds,
#                                        off for good once the object NAME is inactive (its brood never counts)
#   platform X R to X R [to X R] [speed S]
#                                        a moving platform (3 x 0.5 tiles) centred on column X with its top at
#                                        height R (the dog rides in row R), travelling from its first point to
#                                        the next and round again (2 or 3 points, 2 tiles/s by default)
#   complete TEMPLATE                    the level complete screen: the level's number and its star thresholds
#                                        from the plan's formula and the level's own enemy counts
#   later TEMPLATE X[-Y] R ...           an object whose template comes with later work: listed, not placed
#   boss TEMPLATE X R                    a boss standing on the floor of cell (X, R), named after its template;
#                                        it counts as an enemy of the main path
#   arena A-B R-S                        a boss arena over columns A..B, rows R..S: the boss camera confined to
#                                        its outline ("ArenaBounds") and the group it frames ("TargetGroup1")
#   hide NAME                            the object NAME starts switched off (the game shows it later: a sign
#                                        platform, a lever, a spawner, a closing dialogue)
#   place NAME X Y                       puts the object NAME's origin at (X, Y) in tiles, for parts that sit
#                                        between cells (a bridge over a channel)
#   marker NAME X R                      a bare point named NAME on the floor of cell (X, R): a place another
#                                        object's field names (the orc's leftBound and rightBound)
#   field NAME COMPONENT.FIELD VALUE     one field of the object NAME (a number, true, false, another object's
#                                        name, or a list written as JSON: '["Barrier 1", "Barrier 2"]')
#   decor KIND X X ...                   tuft, flower, rock or bush on the surface of those columns
#
# Pits (columns with no ground in row 0) get a dark shaft in a tile layer behind the ground, up to
# the lower of their two rims, so that the backgrounds' grass and trunks never show at their bottom;
# pools get their water once more, opaque, behind everything, so that nothing shows through them.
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
# Tiles in a world's second row of the tile set (tools/art/tiles.py lays them out).
PLANK_LEFT, PLANK_MIDDLE, PLANK_RIGHT, PLANK_SINGLE = 0, 1, 2, 3
WATER_SURFACE, WATER_DEPTH = 4, 8
DECOR = {"tuft": 9, "flower": 10, "rock": 11, "bush": 12}
PIT_TOP, PIT_DEEP = 14, 15
# Neighbour mask of a ground tile: solid above, right, below, left.
ABOVE, RIGHT, BELOW, LEFT = 1, 2, 4, 8
# Templates whose origin is at their foot: they stand on the bottom of their cell.
STANDS_ON_FOOT = {"Spring", "Stump"} | {"BossSign", "Lever", "CageBars", "CagedFriend", "CagedFrost"}
ENEMY_VALUE = 20


def scalar(text):
    """A word of a description line as the value it spells: an integer, a number, true or false,
    or else the text itself."""
    if re.fullmatch(r"-?\d+", text):
        return int(text)
    if re.fullmatch(r"-?\d+\.\d*", text):
        return float(text)
    if text in ("true", "false"):
        return text == "true"
    return text


def span(text):
    if "-" in text:
        a, b = text.split("-", 1)
        return range(int(a), int(b) + 1)
    return range(int(text), int(text) + 1)


def thresholds(main_path, everything, enemy_value=ENEMY_VALUE):
    """The level plan's stars: 2 for a bop of every second main-path enemy, 3 for all but one."""
    two = enemy_value * ((main_path + 1) // 2)
    return two - 1, two, max(enemy_value * (everything - 1), two + enemy_value)


class Level:
    def __init__(self, name):
        self.name = name
        self.width = self.height = 0
        self.world = "meadow"
        self.properties = {}
        self.solid = set()        # (x, row) with row 0 at the bottom
        self.planks = set()
        self.water = set()
        self.pools = []           # (columns, rows)
        self.drafts = []          # (columns, rows)
        self.objects = []         # (template, x, row, text, rotation, trigger size or None)
        self.later = []
        self.enemies = []         # (template, x, row, left, right, speed, secret)
        self.flyers = []          # ("archer", x, row, facing, secret) / ("bee", x, row, zone, secret) / ("fish", ...)
        self.spawners = []        # (template, x, row, seconds, boss name or None)
        self.decor = []           # (kind, x)
        self.platforms = []       # ([(x, top), ...], speed or None)
        self.complete = None
        self.bosses = []          # (template, x, row)
        self.markers = []         # (name, x, row)
        self.arenas = []          # (columns, rows)
        self.tweaks = []          # ("hide", name) / ("place", name, x, y) / ("field", name, key, value)
        self.out_dir = LEVELS     # where the map goes (its tile set is named relative to it)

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
            self.properties[w[1]] = scalar(w[2])
        elif kind == "ground":
            top = int(w[2])
            for x in span(w[1]):
                for r in range(top):
                    self.solid.add((x, r))
        elif kind == "block":
            for x in span(w[1]):
                for r in span(w[2]):
                    self.solid.add((x, r))
        elif kind == "clear":
            for x in span(w[1]):
                for r in span(w[2]):
                    self.solid.discard((x, r))
        elif kind == "plank":
            for x in span(w[1]):
                self.planks.add((x, int(w[2]) - 1))
        elif kind == "water":
            columns, rows = span(w[1]), span(w[2])
            self.pools.append((columns, rows))
            for x in columns:
                for r in rows:
                    self.water.add((x, r))
        elif kind == "draft":
            self.drafts.append((span(w[1]), span(w[2])))
        elif kind == "object":
            rest = w[4:]
            text = None
            if rest and rest[0] not in ("rotate", "size"):
                text, rest = rest[0], rest[1:]
            rotation, size = 0.0, None
            while rest:
                if rest[0] == "rotate" and len(rest) >= 2:
                    rotation, rest = float(rest[1]), rest[2:]
                elif rest[0] == "size" and len(rest) >= 3:
                    size, rest = (int(rest[1]), int(rest[2])), rest[3:]
                    if size[0] < 1 or size[1] < 1:
                        raise ValueError("a size is at least 1 x 1")
                else:
                    raise ValueError("expected: object TEMPLATE X R [\"TEXT\"] [rotate DEG] [size W H]")
            for x in span(w[2]):
                for r in span(w[3]):
                    self.objects.append((w[1], x, r, text, rotation, size))
        elif kind == "enemy" and len(w) > 4 and w[4] == "speed":
            # A roaming enemy (a beetle): no bounds, it turns at whatever it bumps into.
            if len(w) > 6 and w[6:] != ["secret"]:
                raise ValueError("expected: enemy TEMPLATE X R speed S [secret]")
            self.enemies.append((w[1], int(w[2]), int(w[3]), None, None, float(w[5]), len(w) > 6))
        elif kind == "enemy":
            if w[4] != "bounds" or w[6] != "speed" or (len(w) > 8 and w[8:] != ["secret"]):
                raise ValueError("expected: enemy TEMPLATE X R bounds A/B speed S [secret]")
            left, right = (int(v) for v in w[5].split("/"))
            if left >= right:
                raise ValueError("patrol bounds reversed")
            self.enemies.append((w[1], int(w[2]), int(w[3]), left, right, float(w[7]), len(w) > 8))
        elif kind in ("archer", "bee"):
            secret = w[-1] == "secret"
            if secret:
                w = w[:-1]
            if kind == "archer":
                if len(w) != 4 or w[3] not in ("left", "right"):
                    raise ValueError("expected: archer X R left|right [secret]")
                self.flyers.append(("archer", int(w[1]), int(w[2]), w[3], secret))
            else:
                if len(w) != 6 or w[3] != "zone":
                    raise ValueError("expected: bee X R zone A-B R-S [secret]")
                self.flyers.append(("bee", int(w[1]), int(w[2]), (span(w[4]), span(w[5])), secret))
        elif kind == "fish":
            self.flyers.append(("fish", int(w[1]), int(w[2]), None, False))
        elif kind == "spawner":
            if w[4] != "every" or (len(w) > 6 and w[6] != "boss"):
                raise ValueError("expected: spawner TEMPLATE X R every S [boss NAME]")
            self.spawners.append((w[1], int(w[2]), int(w[3]), float(w[5]), w[7] if len(w) > 7 else None))
        elif kind == "platform":
            points, rest, speed = [(float(w[1]), float(w[2]))], w[3:], None
            while rest:
                if rest[0] == "to" and len(rest) >= 3:
                    points.append((float(rest[1]), float(rest[2])))
                    rest = rest[3:]
                elif rest[0] == "speed" and len(rest) >= 2:
                    speed, rest = float(rest[1]), rest[2:]
                else:
                    raise ValueError("expected: platform X R to X R [to X R] [speed S]")
            if not 2 <= len(points) <= 3:
                raise ValueError("a moving platform travels between 2 or 3 points")
            self.platforms.append((points, speed))
        elif kind == "complete":
            self.complete = w[1]
        elif kind == "marker":
            if len(w) != 4:
                raise ValueError("expected: marker NAME X R")
            self.markers.append((w[1], int(w[2]), int(w[3])))
        elif kind in ("boss", "arena", "hide", "place", "field"):
            self.boss_line(w)
        elif kind == "later":
            self.later.append(" ".join(w[1:]))
        elif kind == "decor":
            if w[1] not in DECOR:
                raise ValueError("unknown decoration " + w[1])
            self.decor += [(w[1], int(x)) for x in w[2:]]
        else:
            raise ValueError("unknown line kind " + kind)

    # ---- tiles -------------------------------------------------------------------------------

    def world_row(self, second):
        """The first tile id of the world's ground row (second=False) or of its second row."""
        return (2 * WORLDS.index(self.world) + (1 if second else 0)) * 16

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
        return self.world_row(False) + mask

    def plank_tile(self, x, r):
        left, right = (x - 1, r) in self.planks, (x + 1, r) in self.planks
        kind = PLANK_MIDDLE if left and right else PLANK_RIGHT if left else PLANK_LEFT if right else PLANK_SINGLE
        return self.world_row(True) + kind

    def water_tile(self, x, r):
        surface = (x, r + 1) not in self.water
        return self.world_row(True) + (WATER_SURFACE if surface else WATER_DEPTH)

    def surface(self, x):
        """The lowest empty row above ground in column x (where things stand)."""
        r = 0
        while (x, r) in self.solid:
            r += 1
        return r

    def pit_shafts(self):
        """Cells of the dark shaft behind each pit: from row 0 up to the lower of its two rims."""
        cells = {}
        x = 0
        while x < self.width:
            if (x, 0) in self.solid or (x, 0) in self.water:
                x += 1
                continue
            first = x
            while x < self.width and (x, 0) not in self.solid and (x, 0) not in self.water:
                x += 1
            rims = [self.surface(c) for c in (first - 1, x) if 0 <= c < self.width]
            top = min(rims) if rims else self.height
            for c in range(first, x):
                for r in range(top):
                    if (c, r) not in self.solid:
                        cells[(c, r)] = PIT_TOP if r == top - 1 else PIT_DEEP
        return cells

    def layer_data(self, cell):
        data = []
        for row in range(self.height):           # Tiled rows from the top
            r = self.height - 1 - row
            for x in range(self.width):
                tile = cell(x, r)
                data.append(0 if tile is None else tile + 1)   # firstgid 1
        return data

    # ---- the map -------------------------------------------------------------------------------

    # ---- boss arenas -------------------------------------------------------------------------

    def boss_line(self, w):
        kind = w[0]
        if kind == "boss":
            if len(w) != 4:
                raise ValueError("expected: boss TEMPLATE X R")
            self.bosses.append((w[1], int(w[2]), int(w[3])))
        elif kind == "arena":
            if len(w) != 3:
                raise ValueError("expected: arena A-B R-S")
            self.arenas.append((span(w[1]), span(w[2])))
        elif kind == "hide":
            if len(w) != 2:
                raise ValueError("expected: hide NAME")
            self.tweaks.append(("hide", w[1]))
        elif kind == "place":
            if len(w) != 4:
                raise ValueError("expected: place NAME X Y")
            self.tweaks.append(("place", w[1], float(w[2]), float(w[3])))
        else:
            if len(w) != 4:
                raise ValueError("expected: field NAME COMPONENT.FIELD VALUE")
            self.tweaks.append(("field", w[1], w[2], scalar(w[3])))

    def add_markers(self, add):
        """Bare named points on the floor of their cells, for fields that name a place."""
        for name, x, r in self.markers:
            add("", name, (x + 0.5) * TILE, (self.height - r) * TILE)

    def add_boss_arenas(self, add, prop, objects):
        """Bosses on their feet, each arena's camera outline and target group, then the tweaks by name."""
        for template, x, r in self.bosses:
            add(template, template, (x + 0.5) * TILE, (self.height - r) * TILE)
        for columns, rows in self.arenas:
            add("", "ArenaBounds", columns[0] * TILE, (self.height - rows[-1] - 1) * TILE, [prop("layer", "Bounds")],
                width=len(columns) * TILE, height=len(rows) * TILE, point=False)
            add("TargetGroup1", "TargetGroup1", (columns[0] + len(columns) / 2) * TILE,
                (self.height - rows[0] - len(rows) / 2) * TILE)
            self.tweaks.append(("field", "Boss Cam", "VirtualCamera.confiner", "ArenaBounds"))
        by_name = {}
        for o in objects:
            by_name.setdefault(o["name"], o)
        for tweak in self.tweaks:
            o = by_name.get(tweak[1])
            if o is None:
                sys.exit("level %s: no object named %r to %s" % (self.name, tweak[1], tweak[0]))
            if tweak[0] == "hide":
                o.setdefault("properties", []).append(prop("active", False))
            elif tweak[0] == "place":
                o["x"], o["y"] = tweak[2] * TILE - o["width"] / 2, (self.height - tweak[3]) * TILE - o["height"] / 2
            else:
                o.setdefault("properties", []).append(prop(tweak[2], tweak[3]))

    def enemy_counts(self):
        """M and E: patrols, archers, bees and fish spawners (a spawner's brood never counts)."""
        secrets = [e[6] for e in self.enemies] + [f[4] for f in self.flyers] + [False for _ in self.bosses]
        return len(secrets) - sum(secrets), len(secrets)

    def add_enemies_of_the_air_and_water(self, add, prop, next_id, off_path):
        """Archers, bees with their zones, fish spawners and enemy spawners."""
        def rect(columns, rows):
            """Tiled position and size of the rectangle over those cells."""
            x0, y_top = columns[0] * TILE, (self.height - rows[-1] - 1) * TILE
            return x0, y_top, len(columns) * TILE, len(rows) * TILE

        counts = {}

        def name_of(kind):
            counts[kind] = counts.get(kind, 0) + 1
            return "%s %d" % (kind, counts[kind])

        for kind, x, r, extra, secret in self.flyers:
            cx = (x + 0.5) * TILE
            if kind == "archer":
                # The archer's origin is at its feet, on the floor of its cell.
                name = name_of("Archer")
                add("Archer" if extra == "left" else "ArcherRight", name, cx, (self.height - r) * TILE)
            elif kind == "bee":
                bee_id = next_id[0]
                name = name_of("Bee")
                add("Bee", name, cx, (self.height - r - 0.5) * TILE)
                zx, zy, zw, zh = rect(*extra)
                add("BeeZone", name + " zone", zx, zy, [
                    {"name": "BeeActivator.bee", "type": "object", "value": bee_id},
                    prop("sizeField", "BoxCollider2D.size")], width=zw, height=zh, point=False)
            else:
                # Just above the pool's floor, so the fish starts clear of it.
                name = name_of("FishSpawner")
                add("FishSpawner", name, cx, (self.height - r - 0.3) * TILE)
            if secret:
                off_path.append(name)
        for template, x, r, seconds, boss in self.spawners:
            props = [prop("EnemySpawner.enemy", "template:" + template), prop("EnemySpawner.spawnDelay", seconds)]
            if boss:
                props.append(prop("EnemySpawner.EnemyBoss", boss))
            add("EnemySpawner", name_of("EnemySpawner"), (x + 0.5) * TILE, (self.height - r - 0.5) * TILE, props)

    def add_drafts(self, add, prop):
        """Each draft: a SlowFall rectangle over its cells, its picture repeated over all of it."""
        for n, (columns, rows) in enumerate(self.drafts, 1):
            w, h = len(columns), len(rows)
            add("SlowFall", "Draft %d" % n, columns[0] * TILE, (self.height - rows[-1] - 1) * TILE,
                [prop("sizeField", "BoxCollider2D.size"), prop("SpriteRenderer.size", "[%d, %d]" % (w, h))],
                width=w * TILE, height=h * TILE, point=False)

    def build(self):
        objects = []
        next_id = [1]

        def px(x, r):
            """Tiled pixel position of the centre of cell (x, r)."""
            return (x + 0.5) * TILE, (self.height - r - 0.5) * TILE

        def add(template, name, x, y, props=(), width=0, height=0, point=True, rotation=0.0):
            # Tiled turns clockwise; the descriptions turn counter-clockwise like the game.
            o = {"id": next_id[0], "name": name, "type": template, "x": x, "y": y, "width": width,
                 "height": height, "rotation": -rotation if rotation else 0, "visible": True}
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

        start = next(((x, r) for t, x, r, _, _, _ in self.objects if t == "Start-Flag"), None)
        if start is None:
            sys.exit("level %s has no Start-Flag" % self.name)

        # What every level needs; the camera carries the world's background layers.
        settings = dict(self.properties)
        settings.setdefault("gameTheme", "music:%s/drums" % self.world)
        game = [prop("GameCtrl." + k, v) for k, v in sorted(settings.items())]
        camera = "MainCamera" if self.world == "meadow" else "MainCamera" + self.world.capitalize()
        add("DataCtrl", "DataCtrl", 0, 0)
        add("GameCtrl", "GameCtrl", 0, 0, game)
        add("HUD", "HUD", 0, 0)
        add("GFXCtrl", "GFXCtrl", 0, 0)
        add("AudioCtrl", "AudioCtrl", 0, 0)
        add("CheckpointCtrl", "CheckpointCtrl", 0, 0)
        add(camera, "Main Camera", *px(*start))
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

        for template, x, r, text, rotation, size in self.objects:
            name = template if template == "Start-Flag" else (text if text else template)
            props = ()
            if template == "Sign" and text:
                name = "Sign: " + text
                props = (prop("DialogueCtrl.dialogueText", text),)   # the words its dialogue box shows
            if size:
                # The trigger grows from the object's own cell to the right and up.
                w, h = size
                props += (prop("BoxCollider2D.size", "[%g, %g]" % (w, h)),
                          prop("BoxCollider2D.offset", "[%g, %g]" % ((w - 1) / 2, (h - 1) / 2)))
            cx, cy = px(x, r)
            if template in STANDS_ON_FOOT:
                cy += TILE / 2
            add(template, name, cx, cy, props, rotation=rotation)

        # Each pool: a "Water" trigger from its surface to its bottom. The water tiles show it, so
        # the trigger's own picture stays clear.
        for n, (columns, rows) in enumerate(self.pools, 1):
            w, h = len(columns), len(rows)
            add("Water", "Water %d" % n, columns[0] * TILE, (self.height - rows[-1] - 1) * TILE,
                [prop("sizeField", "BoxCollider2D.size"), prop("SpriteRenderer.color", "[0, 0, 0, 0]")],
                width=w * TILE, height=h * TILE, point=False)

        self.add_drafts(add, prop)

        # Enemies stand on the surface (their origin is at the feet) and patrol between two
        # markers in their own row; each marker's name is unique, as object properties name it.
        counts = {}
        off_path = []
        for template, x, r, left, right, speed, secret in self.enemies:
            counts[template] = counts.get(template, 0) + 1
            name = "%s %d" % (template, counts[template])
            if secret:
                off_path.append(name)
            if left is None:
                cx, cy = px(x, r)
                add(template, name, cx, cy + TILE / 2, [prop("SimpleMovement.moveSpeed", speed)])
                continue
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
        self.add_enemies_of_the_air_and_water(add, prop, next_id, off_path)

        # Moving platforms: a marker at each point (the centre of the platform's box there, whose top
        # is at the point's height) and the platform at its first point, heading for the second.
        for n, (points, speed) in enumerate(self.platforms, 1):
            name = "MovingPlatform %d" % n
            ids, names = [], []
            for k, (x, top) in enumerate(points, 1):
                ids.append(next_id[0])
                names.append("%s point %d" % (name, k))
                add("", names[-1], (x + 0.5) * TILE, (self.height - top + 0.25) * TILE)
            fields = [{"name": "MovingPlatform.Pos%d" % k, "type": "object", "value": i} for k, i in enumerate(ids, 1)]
            fields += [prop("MovingPlatform.points", json.dumps(names)), prop("MovingPlatform.pointSelector", 1)]
            if speed is not None:
                fields.append(prop("MovingPlatform.moveSpeed", speed))
            x, top = points[0]
            add("MovingPlatform", name, (x + 0.5) * TILE, (self.height - top + 0.25) * TILE, fields)

        self.add_markers(add)
        self.add_boss_arenas(add, prop, objects)

        if self.complete:
            main_path, everything = self.enemy_counts()
            one, two, three = thresholds(main_path, everything, settings.get("enemyValue", ENEMY_VALUE))
            number = int(self.name) if self.name.isdigit() else 0
            add(self.complete, "LevelCompletePanel", 0, 0, [
                prop("LevelCompleteCtrl.levelNumber", number), prop("LevelCompleteCtrl.ScoreForOneStar", one),
                prop("LevelCompleteCtrl.ScoreForTwoStars", two), prop("LevelCompleteCtrl.ScoreForThreeStars", three)])

        ground = self.layer_data(lambda x, r: self.ground_tile(x, r) if (x, r) in self.solid else None)
        decor_at = {}
        for kind, x in self.decor:
            r = self.surface(x)
            if r < self.height and (x, r) not in self.solid:
                decor_at[(x, r)] = self.world_row(True) + DECOR[kind]
        decor = self.layer_data(lambda x, r: decor_at.get((x, r)))
        shafts = self.pit_shafts()
        shaft = self.layer_data(lambda x, r: self.world_row(True) + shafts[(x, r)] if (x, r) in shafts else None)

        def tile_layer(name, data, props):
            return {"name": name, "type": "tilelayer", "width": self.width, "height": self.height,
                    "x": 0, "y": 0, "opacity": 1, "visible": True, "data": data, "properties": props}

        layers = [
            tile_layer("Pits", shaft, [prop("collider", "none"), prop("sortingOrder", -20)]),
            tile_layer("Decor", decor, [prop("collider", "none"), prop("sortingOrder", -9)]),
            tile_layer("Ground", ground, [prop("collider", "solid"), prop("tag", "Ground"), prop("layer", "Ground")]),
        ]
        if self.planks:
            layers.append(tile_layer("Planks", self.layer_data(
                lambda x, r: self.plank_tile(x, r) if (x, r) in self.planks else None),
                [prop("collider", "oneway"), prop("tag", "Platform"), prop("layer", "Platform")]))
        if self.water:
            # The same water, opaque, behind everything: the backgrounds' trunks, banners and
            # hills never show through a pool, which reads as a body of water.
            layers.insert(0, tile_layer("Pool Beds", self.layer_data(
                lambda x, r: self.water_tile(x, r) if (x, r) in self.water else None),
                [prop("collider", "none"), prop("sortingOrder", -20)]))
            # Over the fish (drawn at 25) and a little see-through, so a fish under water shows.
            layers.append(tile_layer("Water", self.layer_data(
                lambda x, r: self.water_tile(x, r) if (x, r) in self.water else None),
                [prop("collider", "none"), prop("sortingOrder", 30)]))
            layers[-1]["opacity"] = 0.8
        layers.append({"name": "Objects", "type": "objectgroup", "draworder": "topdown", "opacity": 1,
                       "visible": True, "x": 0, "y": 0, "objects": objects})
        for i, layer in enumerate(layers, 1):
            layer["id"] = i
        map_props = [prop("world", self.world)]
        if off_path:
            map_props.append({"name": "offPathEnemies", "type": "string", "value": json.dumps(off_path)})
        return {
            "compressionlevel": -1, "type": "map", "version": "1.10", "tiledversion": "1.10.2",
            "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
            "width": self.width, "height": self.height, "tilewidth": TILE, "tileheight": TILE,
            "nextlayerid": len(layers) + 1, "nextobjectid": next_id[0],
            "properties": map_props,
            "tilesets": [{"firstgid": 1, "source": os.path.relpath(os.path.join(LEVELS, "tiles.tsj"),
                                                                   self.out_dir).replace(os.sep, "/")}],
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
        names = sorted((f[:-6] for f in os.listdir(HERE) if f.endswith(".level")), key=lambda n: (len(n), n))
    for name in names:
        if name.endswith(".level"):
            source, out_dir, name = name, os.path.dirname(os.path.abspath(name)), os.path.basename(name)[:-6]
        else:
            source, out_dir = os.path.join(HERE, name + ".level"), LEVELS
        level = Level(name)
        level.out_dir = out_dir
        level.parse(source)
        doc = level.build()
        path = os.path.join(out_dir, name + ".tmj")
        write_map(doc, path)
        main_path, everything = level.enemy_counts()
        one, two, three = thresholds(main_path, everything)
        print("wrote %s (%d x %d, M %d, E %d: stars 1 up to %d, 2 from %d, 3 from %d)" % (
            os.path.relpath(path, ROOT), level.width, level.height, main_path, everything, one, two, three))
        if level.later:
            print("  not placed yet (templates to come): " + "; ".join(level.later))


if __name__ == "__main__":
    main(sys.argv[1:])
