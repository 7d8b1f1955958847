// Tile look-ups with Tiled's flip bits and tile animations; particle bursts spawn, fall and fade.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Effects.h"
#include "platform/render/Tilemap.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

class TilemapTest : public test::EngineTest {};

// Pins the lookup contract: the raw value is masked clear of its flip bits, then firstGid is
// subtracted, so the result is an index local to the tileset. A result of -1 stands both for an
// empty cell and for a position outside the map.
TEST_F(TilemapTest, TileAtStripsFlipBitsAndTheFirstGid) {
    auto* map = Engine::Instance().CreateObject("Ground")->AddComponent<TilemapRenderer>();
    map->width = 3;
    map->height = 2;
    map->firstGid = 1;
    // Cells are stored row by row, index = y * width + x. With width 3, entry 2 is (2, 0): 5 with
    // a flip bit gives 5 - 1 = 4, the same as the unflipped 5 at (1, 0). Entry 5 is (2, 1): 17 - 1
    // = 16. Entry 0 holds 0, which means no tile, so it gives -1 rather than 0 - 1 by accident of
    // arithmetic.
    map->tiles = {0, 5, 5 | TilemapRenderer::k_FlipHorizontal, 1, 2 | TilemapRenderer::k_FlipDiagonal, 17};
    const struct {
        int x, y, local;
    } cases[] = {{0, 0, -1}, {1, 0, 4}, {2, 0, 4}, {0, 1, 0}, {1, 1, 1}, {2, 1, 16}, {3, 0, -1}, {0, 2, -1}, {-1, 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(map->TileAt(c.x, c.y), c.local) << c.x << "," << c.y;
    // GidAt, unlike TileAt, hands back the stored value with its flip bits, so a caller can still
    // tell how the tile is turned.
    EXPECT_EQ(map->GidAt(2, 0), 5u | TilemapRenderer::k_FlipHorizontal);
}

TEST_F(TilemapTest, TileCentresCountRowsFromTheTop) {
    GameObject* go = Engine::Instance().CreateObject("Ground");
    go->transform().SetPosition({10, 0, 0});
    auto* map = go->AddComponent<TilemapRenderer>();
    map->width = 4;
    map->height = 3;
    // Tiles are one unit wide and row 0 is at the top, so y = height - 1 - row + 0.5: row 2 of 3
    // gives 0.5 and row 0 gives 2.5. The object's x of 10 is added to the column.
    EXPECT_TRUE(NearlyEqual(map->TileCentre(0, 2), Vector3(10.5f, 0.5f, 0)));   // bottom row
    EXPECT_TRUE(NearlyEqual(map->TileCentre(3, 0), Vector3(13.5f, 2.5f, 0)));   // top row
}

TEST_F(TilemapTest, AnimatedTilesStepThroughTheirFrames) {
    auto* map = Engine::Instance().CreateObject("Water")->AddComponent<TilemapRenderer>();
    TileAnimation water;
    water.tile = 20;
    water.frames = {20, 21, 22, 23};
    water.frameMilliseconds = 150;
    map->animations = {water};
    const struct {
        // The frame is floor(milliseconds / 150) modulo 4. At 0.45 s that is 3, so a time exactly
        // on a boundary already shows the next frame; at 0.61 s it is 4, which wraps to the first.
        double seconds;
        int tile;
    } cases[] = {{0, 20}, {0.149, 20}, {0.151, 21}, {0.45, 23}, {0.61, 20}, {1.2, 20}};
    for (const auto& c : cases) EXPECT_EQ(map->AnimatedTile(20, c.seconds), c.tile) << c.seconds;
    // A tile without an animation comes back unchanged.
    EXPECT_EQ(map->AnimatedTile(7, 0.3), 7);
}

TEST_F(TilemapTest, DescribesEveryField) {
    auto* map = Engine::Instance().CreateObject("Ground")->AddComponent<TilemapRenderer>();
    const auto names = FieldNames(map, [](void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); });
    for (const char* field : {"width", "height", "tiles", "firstGid", "tilesetImage", "tilesetColumns", "tileSizePixels",
                              "sortingOrder", "color", "animations"})
        EXPECT_NE(std::find(names.begin(), names.end(), field), names.end()) << field;
}

class ParticleBurstTest : public test::EngineTest {};

TEST_F(ParticleBurstTest, ABurstSpawnsFallsAndDiesAfterItsLifetime) {
    GameObject* go = Engine::Instance().CreateObject("Dust");
    go->transform().SetPosition({3, 4, 0});
    auto* burst = go->AddComponent<ParticleBurst>();   // plays on enable
    // Twelve is the default count, as nothing was set before the component was enabled.
    ASSERT_EQ(burst->particles().size(), 12u);
    for (const auto& p : burst->particles()) EXPECT_EQ(p.position, Vector2(3, 4));
    test::RunFrames(6);   // 0.2 s
    ASSERT_EQ(burst->particles().size(), 12u);
    float meanY = 0;
    for (const auto& p : burst->particles()) meanY += p.position.y - 4;
    EXPECT_LT(std::abs(meanY / 12), 0.2f);   // spread all round, pulled down a little
    EXPECT_LT(burst->SizeAt(burst->particles()[0]), burst->startSize);
    // Six frames make 0.2 s, so a frame is 1/30 s and sixteen frames come to about 0.53 s.
    test::RunFrames(10);   // past 0.5 s
    EXPECT_TRUE(burst->particles().empty());
    EXPECT_FALSE(burst->isPlaying());
}

TEST_F(ParticleBurstTest, DirectionAndSpreadAimTheBurst) {
    GameObject* go = Engine::Instance().CreateObject("Splash");
    // The object is inactive while the fields are set; otherwise AddComponent would enable the
    // component and fire a burst with the default values.
    go->SetActive(false);
    auto* burst = go->AddComponent<ParticleBurst>();
    burst->directionDegrees = 90;
    burst->spreadDegrees = 60;
    burst->gravity = 0;
    burst->count = 8;
    go->SetActive(true);
    ASSERT_EQ(burst->particles().size(), 8u);
    for (const auto& p : burst->particles()) {
        EXPECT_GT(p.velocity.y, 0);
        // A spread of 60 degrees is centred on the direction, 30 to each side of straight up, so
        // |x| / y is at most tan(30°), about 0.577. The small constant absorbs rounding at the
        // edges.
        EXPECT_LE(std::abs(p.velocity.x), p.velocity.y * std::tan(glm::radians(30.0f)) + 1e-4f);
    }
    burst->Play();   // a second burst adds to the first
    EXPECT_EQ(burst->particles().size(), 16u);
}

TEST_F(ParticleBurstTest, NoBurstWithoutPlayOnEnable) {
    GameObject* go = Engine::Instance().CreateObject("Sparkle");
    go->SetActive(false);
    auto* burst = go->AddComponent<ParticleBurst>();
    burst->playOnEnable = false;
    go->SetActive(true);
    EXPECT_TRUE(burst->particles().empty());
    // Starts the burst through its operation name instead of a direct call; the particle count
    // then shows that Play really ran.
    EXPECT_TRUE(burst->CallOperation("Play"));
    EXPECT_EQ(burst->particles().size(), 12u);
}

} // namespace
} // namespace fq
