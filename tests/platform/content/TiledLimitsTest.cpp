// Maps beyond the importer's limits: huge or wrapping sizes, tile counts past the id bits, tile
// ids that are no 32-bit number, deep groups. Each is refused with one clear line and loads
// nothing, at once: no abort, no allocation of a million by a million, no endless merge.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/content/TiledImporter.h"
#include "platform/core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace fq::test {
namespace {

struct HugeMap {
    const char* label;
    // A std::string rather than a literal, because most cases are assembled by MapOf or Nested
    // when the program starts.
    std::string map;
    // Holds the whole message including the offending value, so a refusal for a different reason
    // does not count as a pass.
    const char* expectedLine;
};

/// A map of `size` (JSON text of the width, height and tile size keys) with one ground layer.
std::string MapOf(const std::string& size, const std::string& layer = R"("width": 2, "height": 1, "data": [1, 1])",
                  const std::string& tilesets = "[]") {
    // The size text goes in without its own braces, directly after the opening one. The default
    // layer is a valid 2 x 1 one, so a case that passes just a size has a single thing wrong with
    // it.
    return "{" + size + R"(, "tilesets": )" + tilesets + R"(, "layers": [{"type": "tilelayer", "name": "Ground", )" +
           layer + "}]}";
}

// Must stay above k_HugeMaps: both are built at start-up in the order they are written, and the
// table's entries read this string.
const std::string k_Small = R"("width": 2, "height": 1, "tilewidth": 128, "tileheight": 128)";

// Wraps an empty layer list in the given number of groups. The opening and closing texts grow
// together, so the JSON stays balanced at any depth; Nested(40) passes the limit of 32 by eight.
std::string Nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"type": "group", "name": "G", "layers": [)";
        close += "]}";
    }
    return "{" + k_Small + R"(, "layers": [)" + open + close + "]}";
}

// Several numbers sit at an edge. 2147483647 squared leaves 1 in 32 bits, so a check on the
// product alone would let it through. 4096 x 4096 is 16777216 and 4096 x 512 is 2097152, both
// above 1048576 although each side is allowed. Ids end at 268435455, which leaves the top four
// bits to flags, so a set starting at 268435000 has room for 455 + 1 = 456 tiles. 4294967296 is
// one more than 32 bits hold. Four tiles have the local ids 0 to 3, so frame 99 is outside.
const HugeMap k_HugeMaps[] = {
    {"MillionByMillion", MapOf(R"("width": 1000000, "height": 1000000, "tilewidth": 128, "tileheight": 128)"),
     "levels/Huge.tmj: width 1000000 is not a whole number from 1 to 4096; the map is refused"},
    {"ProductWrapsToOne", MapOf(R"("width": 2147483647, "height": 2147483647, "tilewidth": 128, "tileheight": 128)"),
     "levels/Huge.tmj: width 2147483647 is not a whole number from 1 to 4096; the map is refused"},
    {"SidesWithinButTooManyTiles", MapOf(R"("width": 4096, "height": 4096, "tilewidth": 128, "tileheight": 128)"),
     "levels/Huge.tmj: the map is 4096 x 4096 tiles, more than the 1048576 a map may hold; the map is refused"},
    {"NegativeHeight", MapOf(R"("width": 2, "height": -1, "tilewidth": 128, "tileheight": 128)"),
     "levels/Huge.tmj: height -1 is not a whole number from 1 to 4096; the map is refused"},
    {"FractionalWidth", MapOf(R"("width": 2.5, "height": 1, "tilewidth": 128, "tileheight": 128)"),
     "levels/Huge.tmj: width 2.5 is not a whole number from 1 to 4096; the map is refused"},
    {"TileSizeBeyondTheLimit", MapOf(R"("width": 2, "height": 1, "tilewidth": 1e300, "tileheight": 128)"),
     "levels/Huge.tmj: tilewidth 1e+300 is not a whole number from 1 to 4096; the map is refused"},
    {"NullSize", MapOf(R"("width": null, "height": 1, "tilewidth": 128, "tileheight": 128)"),
     "levels/Huge.tmj: width null is not a whole number from 1 to 4096; the map is refused"},
    {"HugeLayer", MapOf(k_Small, R"("width": 1000000, "height": 1000000, "data": [1])"),
     "levels/Huge.tmj: layer Ground: width 1000000 is not a whole number from 1 to 4096; the map is refused"},
    {"LayerOfTooManyTiles", MapOf(k_Small, R"("width": 4096, "height": 512, "data": [1])"),
     "levels/Huge.tmj: layer Ground: the layer is 4096 x 512 tiles, more than the 1048576 a layer may hold; the map is "
     "refused"},
    {"FirstGidPastTheIdBits", MapOf(k_Small, R"("width": 2, "height": 1, "data": [1, 1])",
                                    R"([{"firstgid": 2147483647, "name": "s", "image": "tiles.png", "tilecount": 4}])"),
     "levels/Huge.tmj: tile set s: firstgid 2147483647 is not a whole number from 1 to 268435455; the map is refused"},
    {"TileCountPastTheIdBits",
     MapOf(k_Small, R"("width": 2, "height": 1, "data": [1, 1])",
           R"([{"firstgid": 268435000, "name": "s", "image": "tiles.png", "tilecount": 2147483647}])"),
     "levels/Huge.tmj: tile set s: tilecount 2147483647 is not a whole number from 1 to 456; the map is refused"},
    {"TileIdAboveThirtyTwoBits", MapOf(k_Small, R"("width": 2, "height": 1, "data": [1, 4294967296])"),
     "levels/Huge.tmj: layer Ground: tile 1 is 4294967296, not a tile id from 0 to 4294967295; the map is refused"},
    {"NegativeTileId", MapOf(k_Small, R"("width": 2, "height": 1, "data": [-1, 1])"),
     "levels/Huge.tmj: layer Ground: tile 0 is -1, not a tile id from 0 to 4294967295; the map is refused"},
    {"NullTileId", MapOf(k_Small, R"("width": 2, "height": 1, "data": [1, null])"),
     "levels/Huge.tmj: layer Ground: tile 1 is null, not a tile id from 0 to 4294967295; the map is refused"},
    {"AnimationFrameOutsideTheSet",
     MapOf(k_Small, R"("width": 2, "height": 1, "data": [1, 1])",
           R"([{"firstgid": 1, "name": "s", "image": "tiles.png", "tilecount": 4,
                "tiles": [{"id": 1, "animation": [{"tileid": 99, "duration": 100}]}]}])"),
     "levels/Huge.tmj: tile set s tile 1: tileid 99 is not a whole number from 0 to 3; the map is refused"},
    {"GroupsTooDeep", Nested(40), "levels/Huge.tmj: group layers are nested more than 32 deep; the map is refused"},
};

// Unlike the fixture for broken maps, this one copies no templates, since these maps contain no
// objects.
class TiledLimitsTest : public ContentTest, public ::testing::WithParamInterface<HugeMap> {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        std::filesystem::create_directories(m_folder.path() + "/levels");
        AssetDatabase::SetContentRoot(m_folder.path());
    }
    TempFolder m_folder;
};

TEST_P(TiledLimitsTest, RefusedWithOneLineAndNothingLoads) {
    // The temporary stream closes the file at the end of the statement, before the load below
    // reads it.
    std::ofstream(m_folder.path() + "/levels/Huge.tmj") << GetParam().map;
    Scene* scene = SceneManager::LoadSceneNow("Huge");
    ASSERT_NE(scene, nullptr);
    // Refusal is complete: even LevelSettings, which a map that loads does get, must be absent, so
    // the checks have to come before the first object is created.
    EXPECT_TRUE(scene->Roots().empty());
    EXPECT_EQ(Log::Count(GetParam().expectedLine), 1u) << "expected: " << GetParam().expectedLine;
    // Counts refusals of whatever wording, so a map that fails one check must not go on to report
    // a second.
    EXPECT_EQ(Log::Count("the map is refused"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Maps, TiledLimitsTest, ::testing::ValuesIn(k_HugeMaps),
                         [](const auto& info) { return std::string(info.param.label); });

// A plain test on the base fixture, as it has one map and needs no parameter. It is the
// counterpart to the refusals: a size exactly at the limit must pass, which guards against a check
// that is off by one.
TEST_F(ContentTest, AMapAtTheLimitsStillLoads) {
    // Lives until the end of the test, so the map file is still there when the scene is loaded.
    TempFolder folder;
    std::filesystem::create_directories(folder.path() + "/levels");
    AssetDatabase::SetContentRoot(folder.path());
    // 4096 x 256 is the most a layer may hold; a short data list is padded, as for any map.
    std::ofstream(folder.path() + "/levels/Wide.tmj")
        << MapOf(R"("width": 4096, "height": 256, "tilewidth": 128, "tileheight": 128)",
                 R"("width": 4096, "height": 256, "data": [1, 1, 1])");
    Scene* scene = SceneManager::LoadSceneNow("Wide");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Roots().size(), 2u);   // LevelSettings and Ground
    EXPECT_EQ(Log::Count("the map is refused"), 0u);
    // The missing 1048573 tiles are reported in one line and do not stop the load, in contrast to
    // the sizes above that get a map refused.
    EXPECT_EQ(Log::Count("levels/Wide.tmj: layer Ground: the layer has 3 tiles instead of 1048576"), 1u);
}

} // namespace
} // namespace fq::test
