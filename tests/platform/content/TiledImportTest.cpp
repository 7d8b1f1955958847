// The Tiled importer: tile layers into a renderer with merged colliders, one-way and trigger
// layers, flip bits, objects from templates with property overrides, plain shapes, map properties
// and one log line per problem.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/content/MapProperties.h"
#include "platform/content/TileColliders.h"
#include "platform/content/TiledImporter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace fq::test {
namespace {

std::vector<Component*> ComponentsNamed(GameObject* go, const std::string& type) {
    std::vector<Component*> out;
    for (const auto& c : go->components())
        if (c->TypeName() == type) out.push_back(c.get());
    return out;
}

// Builds a point in the JSON shape that a two-number field reads back as. The parameters are
// floats, so Xy(2, 1) holds 2.0 and 1.0, like a value read from a float field.
Json Xy(float x, float y) { return {{"x", x}, {"y", y}}; }

// The two fields of a box collider that the merge tests compare, kept as JSON because they are
// read by field name. The offset is the centre of the box, not a corner: offset (7.5, 3.5) with
// size (1, 1) covers x 7 to 8 and y 3 to 4.
struct Box {
    Json offset;
    Json size;
};

// Each test gets its own fixture object and so a fresh import of the map Tiny. The tests then look
// up the created objects by name and read their fields without changing them.
class TiledImportTest : public ContentTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because loading the scene needs the content root and
        // component types to be ready.
        ContentTest::SetUp();
        m_level = SceneManager::LoadSceneNow("Tiny");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests need not check
        // again that the map loaded.
        ASSERT_NE(m_level, nullptr);
    }
    // Also finds Sign, which the importer leaves inactive. Returns null for an unknown name, so
    // the tests assert on the result before using it.
    static GameObject* Object(const char* name) { return Engine::Instance().Find(name, true); }
    // Keeps the order in which the colliders were added, and the tests compare by index, so a
    // change in the importer's merge order shows up as a failure even when the same area is
    // covered.
    static std::vector<Box> Boxes(GameObject* go) {
        std::vector<Box> out;
        for (Component* c : ComponentsNamed(go, "BoxCollider2D")) out.push_back({FieldOf(c, "offset"), FieldOf(c, "size")});
        return out;
    }
    Scene* m_level = nullptr;
};

TEST_F(TiledImportTest, GroundTilesMergeIntoFewBoxes) {
    GameObject* ground = Object("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->tag, "Ground");
    EXPECT_EQ(ground->layer, Layers::NameToLayer("Ground"));
    // Rows from the top: the flipped tile top right is solid, the decoration top left is not; the
    // column pair 5-6 stacks over three rows; row 2's run 0-2 and row 3's run 0-3 differ, so they
    // stay two.
    const std::vector<Box> expected{{Xy(7.5f, 3.5f), Xy(1, 1)},
                                    {Xy(6, 1.5f), Xy(2, 3)},
                                    {Xy(1.5f, 1.5f), Xy(3, 1)},
                                    {Xy(2, 0.5f), Xy(4, 1)}};
    // The map is 8 by 4 tiles with one unit per tile and y pointing up from the bottom left
    // corner, so a rectangle's centre is column + width / 2 and 4 - row - height / 2. For the
    // column pair, column 5, row 1, width 2 and height 3 give x = 5 + 1 = 6 and y = 4 - 1 - 1.5 =
    // 1.5.
    const std::vector<Box> boxes = Boxes(ground);
    // Stops the test on a wrong count, since the loop below indexes both lists up to the expected
    // size.
    ASSERT_EQ(boxes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Exact comparison works here because the values are whole or half numbers, which floating
        // point holds without rounding.
        EXPECT_EQ(boxes[i].offset, expected[i].offset) << "box " << i;
        EXPECT_EQ(boxes[i].size, expected[i].size) << "box " << i;
    }
    for (Component* c : ComponentsNamed(ground, "BoxCollider2D")) {
        EXPECT_EQ(FieldOf(c, "isTrigger"), false);
        EXPECT_EQ(FieldOf(c, "oneWay"), false);
    }
    EXPECT_TRUE(NearlyEqual(ground->transform().position(), Vector3(0, 0, 0)));
}

TEST_F(TiledImportTest, TileRendererKeepsFlipBitsAndTheTileSet) {
    GameObject* ground = Object("Ground");
    auto renderers = ComponentsNamed(ground, "TilemapRenderer");
    ASSERT_EQ(renderers.size(), 1u);
    Component* r = renderers[0];
    EXPECT_EQ(FieldOf(r, "width"), 8);
    EXPECT_EQ(FieldOf(r, "height"), 4);
    EXPECT_EQ(FieldOf(r, "firstGid"), 1);
    EXPECT_EQ(FieldOf(r, "tilesetImage"), "tiles.png");
    EXPECT_EQ(FieldOf(r, "tilesetColumns"), 16);
    EXPECT_EQ(FieldOf(r, "tileSizePixels"), 128);
    const Json tiles = FieldOf(r, "tiles");
    // One entry per cell, 8 x 4 = 32, row by row from the top left, so index 7 is the top right
    // cell and index 31 the bottom right one.
    ASSERT_EQ(tiles.size(), 32u);
    // The decoration at the top left is drawn like other tiles, although the collider test shows
    // that it is not solid.
    EXPECT_EQ(tiles[0], 8);
    // Tiled keeps its flip flags in the highest bits of a tile id. The renderer must receive them
    // unstripped, while the collider code has to ignore them to recognise tile 2. Reading as an
    // unsigned 32-bit number avoids the overflow that a signed int would have with the top bit
    // set.
    EXPECT_EQ(tiles[7].get<std::uint32_t>(), 2u | TiledImporter::k_FlipHorizontal);
    EXPECT_EQ(tiles[31], 0);
    const Json animations = FieldOf(r, "animations");
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0]["tile"], 4);
    EXPECT_EQ(animations[0]["frames"], Json::parse("[4, 5]"));
    EXPECT_EQ(animations[0]["frameMilliseconds"], 200);
}

TEST_F(TiledImportTest, LayerOfTwoTileSetsGetsARendererForEach) {
    GameObject* decor = Object("Decor");
    ASSERT_NE(decor, nullptr);
    auto renderers = ComponentsNamed(decor, "TilemapRenderer");
    // Each renderer draws from one image, so a layer that mixes two tile sets is split in two.
    // Both keep the full grid of cells and hold 0 where the tile belongs to the other set: cell 6
    // is 0 in the first and 17 in the second.
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(FieldOf(renderers[0], "firstGid"), 1);
    EXPECT_EQ(FieldOf(renderers[0], "tiles")[7].get<std::uint32_t>(), 5u | TiledImporter::k_FlipVertical);
    EXPECT_EQ(FieldOf(renderers[0], "tiles")[6], 0);
    EXPECT_EQ(FieldOf(renderers[1], "firstGid"), 17);
    EXPECT_EQ(FieldOf(renderers[1], "tilesetImage"), "props.png");
    EXPECT_EQ(FieldOf(renderers[1], "tilesetColumns"), 2);
    // The id stays the map-wide one: 17 is the first tile of the set whose firstGid is 17, and it
    // is not rebased to 0 or 1.
    EXPECT_EQ(FieldOf(renderers[1], "tiles")[6], 17);
    // A hidden layer is not drawn; it has no colliders since it is not named Ground.
    EXPECT_FALSE(renderers[0]->enabled());
    EXPECT_TRUE(ComponentsNamed(decor, "BoxCollider2D").empty());
}

TEST_F(TiledImportTest, OneWayLayerKeepsOneColliderPerRun) {
    GameObject* platforms = Object("Platforms");
    ASSERT_NE(platforms, nullptr);
    EXPECT_EQ(platforms->tag, "Platform");
    EXPECT_EQ(platforms->layer, Layers::NameToLayer("Platform"));
    const std::vector<Box> boxes = Boxes(platforms);
    // The two runs have the same columns and lie directly on top of each other, so on a solid
    // layer they would merge into one box of 3 x 2 centred at (2.5, 3). A one-way layer has to
    // keep a surface to stand on for each row, hence two boxes with centres at y 3.5 and 2.5.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].offset, Xy(2.5f, 3.5f));
    EXPECT_EQ(boxes[1].offset, Xy(2.5f, 2.5f));
    EXPECT_EQ(boxes[0].size, Xy(3, 1));
    for (Component* c : ComponentsNamed(platforms, "BoxCollider2D")) EXPECT_EQ(FieldOf(c, "oneWay"), true);
    EXPECT_EQ(FieldOf(ComponentsNamed(platforms, "TilemapRenderer")[0], "sortingOrder"), 3);
}

// Covers a layer whose collider is a trigger. The expected colour is written with float literals
// on purpose: 0.8f widened to a double is not equal to the double 0.8, so leaving out the suffix
// would make the exact JSON comparison fail.
TEST_F(TiledImportTest, TriggerLayerTakesItsTagAndLayer) {
    GameObject* pool = Object("Pool");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->tag, "Water");
    EXPECT_EQ(pool->layer, Layers::NameToLayer("Water"));
    auto boxes = ComponentsNamed(pool, "BoxCollider2D");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(FieldOf(boxes[0], "isTrigger"), true);
    EXPECT_EQ(FieldOf(boxes[0], "offset"), Xy(4.5f, 0.5f));
    // A Component.field property of the layer reaches its renderer.
    EXPECT_EQ(FieldOf(ComponentsNamed(pool, "TilemapRenderer")[0], "color"),
              Json({{"r", 0.5f}, {"g", 0.5f}, {"b", 1.0f}, {"a", 0.8f}}));
}

TEST_F(TiledImportTest, ObjectsComeFromTemplatesWithPropertyOverrides) {
    GameObject* critter = Object("Critter1");
    ASSERT_NE(critter, nullptr);
    EXPECT_EQ(critter->tag, "Boss");
    // Tiled places a rectangle by its top left corner with y pointing down. For one tile of size,
    // the centre (2.5, 2.5) belongs to a corner at (2, 3) in units with y up.
    EXPECT_TRUE(NearlyEqual(critter->transform().position(), Vector3(2.5f, 2.5f, 0)));   // the rectangle's centre
    auto* patrol = critter->GetComponent<Patroller>();
    ASSERT_NE(patrol, nullptr);
    EXPECT_FLOAT_EQ(patrol->leftBound, 1.5f);
    EXPECT_FLOAT_EQ(patrol->rightBound, 6.0f);
    EXPECT_EQ(patrol->health, 1);   // the template's value
    ASSERT_EQ(patrol->waypoints.size(), 2u);   // a text holding JSON
    EXPECT_TRUE(NearlyEqual(patrol->waypoints[1], Vector2(3, 4)));
    EXPECT_TRUE(NearlyEqual(patrol->area, Vector2(1, 1)));   // the rectangle's size, by sizeField
    // An object property stores the other object's id in the map file, so the importer has to turn
    // that id into the object created for it.
    EXPECT_EQ(patrol->player.Get(), Object("Start-Flag"));   // an object property
    EXPECT_EQ(patrol->head.Get(), critter->FindChild("Head"));
    // Still one child: the overrides were merged into the template's own tree and added nothing to
    // it.
    EXPECT_EQ(critter->children().size(), 1u);

    GameObject* sign = Object("Sign");   // its template comes from the "template" property
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->activeSelf());   // hidden in Tiled
    // The turn is about the corner, so the centre travels with it and cannot be computed from the
    // size alone. For a 1 x 1 rectangle held at its top left corner, the centre offset (0.5, -0.5)
    // becomes (-0.5, -0.5) after a clockwise quarter turn.
    EXPECT_TRUE(NearlyEqual(sign->transform().position(), Vector3(5, 1.5f, 0)));   // turned 90° about its corner
    // Tiled counts clockwise turns as positive, the engine counterclockwise ones, so the sign
    // flips on import.
    EXPECT_NEAR(AngleZ(sign->transform().rotation()), -90, 1e-3);
    EXPECT_FLOAT_EQ(sign->GetComponent<Patroller>()->rightBound, 2.0f);
}

TEST_F(TiledImportTest, PlainShapesBecomeColliders) {
    GameObject* start = Object("Start-Flag");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(NearlyEqual(start->transform().position(), Vector3(0.5f, 1, 0)));
    // A point has no area, so it gets no collider and serves purely as a named place; Critter1's
    // player property refers to this one.
    EXPECT_TRUE(start->components().empty());

    GameObject* bounds = Object("LevelBounds");
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->layer, Layers::NameToLayer("Bounds"));
    EXPECT_TRUE(NearlyEqual(bounds->transform().position(), Vector3(4, 2, 0)));
    Component* outline = bounds->GetComponentByTypeName("PolygonCollider2D");
    ASSERT_NE(outline, nullptr);
    // The points are relative to the object, which sits at the centre (4, 2). Adding that gives
    // the corners (0, 0) to (8, 4), the outline of the whole 8 x 4 map.
    EXPECT_EQ(FieldOf(outline, "points"), Json::array({Xy(-4, -2), Xy(4, -2), Xy(4, 2), Xy(-4, 2)}));
    // The bounds outline is a trigger so that it marks the level's extent without pushing out what
    // is inside, unlike the solid Slope below, which uses the same collider type.
    EXPECT_EQ(FieldOf(outline, "isTrigger"), true);

    GameObject* slope = Object("Slope");
    ASSERT_NE(slope, nullptr);
    EXPECT_TRUE(NearlyEqual(slope->transform().position(), Vector3(0, 0, 0)));
    Component* polygon = slope->GetComponentByTypeName("PolygonCollider2D");
    ASSERT_NE(polygon, nullptr);
    // Polygon points stay relative to the object's own origin, which is not moved to the shape's
    // centre as it is for rectangles. The y values are flipped from Tiled's downward axis, so the
    // slope rises to 1 at its right end.
    EXPECT_EQ(FieldOf(polygon, "points"), Json::array({Xy(0, 0), Xy(2, 0), Xy(2, 1)}));
    EXPECT_EQ(FieldOf(polygon, "isTrigger"), false);

    GameObject* rail = Object("Rail");
    ASSERT_NE(rail, nullptr);
    EXPECT_TRUE(NearlyEqual(rail->transform().position(), Vector3(4, 2, 0)));
    Component* edge = rail->GetComponentByTypeName("EdgeCollider2D");
    ASSERT_NE(edge, nullptr);
    // An open line becomes an edge rather than a polygon, again relative to its origin: from (4,
    // 2) the rail runs to (5, 2).
    EXPECT_EQ(FieldOf(edge, "points"), Json::array({Xy(0, 0), Xy(1, 0)}));

    GameObject* zone = Object("Hidden Zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->tag, "Water");
    EXPECT_EQ(zone->layer, Layers::NameToLayer("Water"));
    Component* box = zone->GetComponentByTypeName("BoxCollider2D");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(FieldOf(box, "size"), Xy(2, 1));
    EXPECT_EQ(FieldOf(box, "isTrigger"), false);
}

TEST_F(TiledImportTest, ImageLayerBecomesASprite) {
    GameObject* sky = Object("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(NearlyEqual(sky->transform().position(), Vector3(2, 3.5f, 0)));   // the image's centre
    Component* sprite = sky->GetComponentByTypeName("SpriteRenderer");
    ASSERT_NE(sprite, nullptr);
    // The number after the @ matches the map's tile size of 128 pixels per unit, so a 128 pixel
    // wide stretch of the image covers exactly one tile.
    EXPECT_EQ(FieldOf(sprite, "sprite"), "image:sky.png@128");   // one image pixel per map pixel
    EXPECT_EQ(FieldOf(sprite, "sortingOrder"), -20);
    EXPECT_EQ(FieldOf(sprite, "color"), Json({{"r", 1.0f}, {"g", 1.0f}, {"b", 1.0f}, {"a", 0.5f}}));
}

TEST_F(TiledImportTest, MapPropertiesReachLevelSettings) {
    GameObject* settings = Object("LevelSettings");
    ASSERT_NE(settings, nullptr);
    auto* props = settings->GetComponent<MapProperties>();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->Get("maxTime"), 120);
    EXPECT_EQ(props->Get("theme"), "meadow");
    EXPECT_EQ(props->Get("bossType"), "Crab");
    // A colour among the map properties is kept as a list of four numbers, whereas the colour
    // field of a renderer reads back as an object with r, g, b and a.
    EXPECT_EQ(props->Get("tint"), Json::parse("[0, 1, 0, 1]"));
    // The second argument is what an absent property yields, so callers can tell apart a missing
    // value and one that was set.
    EXPECT_EQ(props->Get("missing", 7), 7);
    EXPECT_EQ(props->width, 8);
    EXPECT_EQ(props->height, 4);
}

TEST_F(TiledImportTest, ProblemsNameTheMapAndTheObject) {
    EXPECT_EQ(Log::Count("levels/Tiny.tmj: Ghost: missing template NoSuchTemplate"), 1u);
    EXPECT_EQ(Log::Count("levels/Tiny.tmj: Sign: property Patroller.health has an unknown type matrix"), 1u);
    // Counting by the map's path alone shows that the two problems above are the full list; a
    // third message about this map would raise the count. The lines were logged during SetUp.
    EXPECT_EQ(Log::Count("levels/Tiny.tmj"), 2u);
    GameObject* ghost = Object("Ghost");   // still there, without a template
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(NearlyEqual(ghost->transform().position(), Vector3(5, 3, 0)));
}

// ---- broken maps: one line, and whatever can load loads -----------------------------------------

struct MapProblem {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* label;
    // The complete text of the map file, written to disk as it stands, which allows it to be
    // invalid JSON.
    const char* map;
    // Matched as a part of a log line, and expected to occur exactly once.
    const char* expectedLine;
    // Set for the two tile set cases: their Ground tiles use id 1 of a set that did not load, and
    // the importer must not add a complaint for those tiles.
    bool theOnlyLine = false;   // no other line names the map
};

const MapProblem k_MapProblems[] = {
    {"InvalidJson", R"({"width": 8, )", "levels/Case.tmj: invalid JSON"},
    {"NoSize", R"({"layers": []})", "levels/Case.tmj: the map needs a width, a height and a tile size"},
    {"MissingTileset",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128, "tilesets": [{"firstgid": 1, "source": "gone.tsj"}],
         "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 1]}]})",
     "levels/Case.tmj: tile set gone.tsj: missing tile set", true},
    {"XmlTileset",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128, "tilesets": [{"firstgid": 1, "source": "old.tsx"}],
         "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 1]}]})",
     "levels/Case.tmj: tile set old.tsx: XML tile sets are not supported", true},
    {"CompressedLayer",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128,
         "layers": [{"type": "tilelayer", "name": "Back", "width": 2, "height": 1, "encoding": "base64", "compression": "zlib", "data": "eJw="},
                    {"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 1]}]})",
     "levels/Case.tmj: layer Back: compressed tile data (zlib) is not supported"},
    {"ShortLayer",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128,
         "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1]}]})",
     "levels/Case.tmj: layer Ground: the layer has 1 tiles instead of 2"},
    {"UnknownCollider",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128,
         "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 1]},
                    {"type": "tilelayer", "name": "Lava", "width": 2, "height": 1, "data": [1, 1],
                     "properties": [{"name": "collider", "type": "string", "value": "hot"}]}]})",
     "levels/Case.tmj: layer Lava: unknown collider kind hot"},
    {"UnknownObjectProperty",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128,
         "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 1]},
                    {"type": "objectgroup", "name": "Things", "objects": [{"id": 1, "name": "Coin", "point": true, "x": 0, "y": 0,
                     "properties": [{"name": "speed", "type": "float", "value": 2}]}]}]})",
     "levels/Case.tmj: Coin: unknown property speed"},
    {"BadOverride",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128,
         "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 1]},
                    {"type": "objectgroup", "name": "Things", "objects": [{"id": 1, "name": "Bob", "class": "Critter", "x": 0, "y": 0,
                     "width": 128, "height": 128, "properties": [{"name": "Patroller.health", "type": "string", "value": "lots"}]}]}]})",
     "levels/Case.tmj: Bob: Patroller.health: wrong value type (a text)"},
    {"ReadOnlyOverride",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128,
         "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 1]},
                    {"type": "objectgroup", "name": "Things", "objects": [{"id": 1, "name": "Bob", "class": "Guard", "x": 0, "y": 0,
                     "width": 128, "height": 128, "properties": [{"name": "Guarded.secret", "type": "int", "value": 1}]}]}]})",
     "levels/Case.tmj: Bob: Guarded.secret: read-only (the game keeps it itself); the value is ignored"},
    {"OutOfRangeOverride",
     R"({"width": 2, "height": 1, "tilewidth": 128, "tileheight": 128,
         "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 1]},
                    {"type": "objectgroup", "name": "Things", "objects": [{"id": 1, "name": "Bob", "class": "Guard", "x": 0, "y": 0,
                     "width": 128, "height": 128, "properties": [{"name": "Guarded.delay", "type": "float", "value": 75.5}]}]}]})",
     "levels/Case.tmj: Bob: Guarded.delay: 75.5 is above the maximum 60; it keeps 2.0"},
};

// Runs each broken map from a content root of its own, apart from the shared fixtures, so that the
// file under test can be written freely.
class TiledProblemTest : public ContentTest, public ::testing::WithParamInterface<MapProblem> {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        std::filesystem::create_directories(m_folder.path() + "/levels");
        // The cases with Bob create him from the Critter and Guard templates, so these must exist
        // under the new root. Without a recursive option, the copy takes the files directly in the
        // folder and no subfolders.
        std::filesystem::copy(FixturesDir() + "/templates", m_folder.path() + "/templates");
        // Comes after the base set-up so that this root is the one in force when the test loads
        // its map.
        AssetDatabase::SetContentRoot(m_folder.path());
    }
    TempFolder m_folder;
};

TEST_P(TiledProblemTest, OneLineAndTheRestLoads) {
    const MapProblem& p = GetParam();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the scene is loaded. A named stream would still be open at that point and its
    // text might not be on disk yet.
    std::ofstream(m_folder.path() + "/levels/Case.tmj") << p.map;
    Scene* scene = SceneManager::LoadSceneNow("Case");
    // Even a map that is not valid JSON yields a scene rather than null; the problem is reported
    // through the log.
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Log::Count(p.expectedLine), 1u) << "expected one line containing: " << p.expectedLine;
    if (p.theOnlyLine) {
        EXPECT_EQ(Log::Count("levels/Case.tmj"), 1u);
    }
    // InvalidJson and NoSize have no Ground to find, so for them the collider check is skipped.
    if (GameObject* ground = Engine::Instance().Find("Ground")) {
        // The ground layer of the broken maps still gets its collider.
        EXPECT_EQ(ComponentsNamed(ground, "BoxCollider2D").size(), 1u);
    }
}

// The label replaces gtest's numeric suffix, so a failure reads as
// OneLineAndTheRestLoads/ShortLayer, for example.
INSTANTIATE_TEST_SUITE_P(Maps, TiledProblemTest, ::testing::ValuesIn(k_MapProblems),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- merging on its own ------------------------------------------------------------------------

struct MergeCase {
    const char* label;
    // Together with height this must match the length of cells, which is a plain string without
    // row breaks.
    int width;
    int height;
    const char* cells;   // row by row from the top, '#' solid
    // True joins equal runs of neighbouring rows into taller rectangles; false leaves one
    // rectangle per run, as one-way layers need.
    bool mergeRows;
    // Each entry is column, row from the top, width and height. The order counts too, since the
    // lists are compared element by element.
    std::vector<TileRect> expected;
};

// Needs no content set-up, because the merge is a plain function from cells to rectangles.
class TileMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(TileMergeTest, RectanglesCoverTheSolidCells) {
    const MergeCase& c = GetParam();
    std::vector<bool> solid;
    // Any character other than '#' counts as empty, so the dots merely keep the rows readable.
    for (const char* p = c.cells; *p; ++p) solid.push_back(*p == '#');
    EXPECT_EQ(MergeSolidTiles(solid, c.width, c.height, c.mergeRows), c.expected);
}

// Runs merge downwards when they start at the same column and have the same width. Steps has rows
// of 1, 2 and 3 solid cells from column 0, so the widths differ and three rectangles remain.
// Pillars has the same three single cells in both rows, which gives three rectangles of height 2.
// BlockPerRun has two equal runs, which stay apart because mergeRows is false.
INSTANTIATE_TEST_SUITE_P(Shapes, TileMergeTest,
                         ::testing::Values(MergeCase{"Empty", 3, 2, "......", true, {}},
                                           MergeCase{"OneRun", 4, 1, ".##.", true, {{1, 0, 2, 1}}},
                                           MergeCase{"Block", 3, 3, "#########", true, {{0, 0, 3, 3}}},
                                           MergeCase{"BlockPerRun", 3, 2, "######", false, {{0, 0, 3, 1}, {0, 1, 3, 1}}},
                                           MergeCase{"Steps", 3, 3, "#..##.###", true,
                                                     {{0, 0, 1, 1}, {0, 1, 2, 1}, {0, 2, 3, 1}}},
                                           MergeCase{"Pillars", 5, 2, "#.#.##.#.#", true, {{0, 0, 1, 2}, {2, 0, 1, 2}, {4, 0, 1, 2}}}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace fq::test
