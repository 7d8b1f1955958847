// Sprites, clips, whole images and tiles load from sheet descriptions without decoding pixels.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "RenderTestSupport.h"

namespace fq {
namespace {

// Sprites, clips, images and tiles are loaded by name here, and their numbers are compared with
// the fixture sheet, with no scene or drawing involved. The part of the name before the colon
// picks the kind of asset, and the rest says which one. The fixture sets the content root and
// installs the loaders before each test; the last test switches to the game's own content instead.
class SpriteLoadingTest : public test::RenderFixtureTest {};

struct FrameCase {
    const char* name;
    int x, y, w, h;
    Vector2 pivot;
};

// The pivot is a fraction of the frame with y 0 at the bottom, so green's (0.5, 0) stands on its
// position while the others are centred on theirs.
TEST_F(SpriteLoadingTest, FramesCarryTheirRectanglePivotAndSheet) {
    const FrameCase cases[] = {
        {"sprite:tiny/red", 0, 0, 16, 16, {0.5f, 0.5f}},
        {"sprite:tiny/green", 16, 0, 16, 16, {0.5f, 0.0f}},
        {"sprite:tiny/yellow", 48, 0, 16, 16, {0.5f, 0.5f}},
        {"sprite:tiny/panel", 64, 0, 24, 24, {0.5f, 0.5f}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = AssetDatabase::Instance().Load<Sprite>(c.name);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->sheet, "tiny.png");
        EXPECT_EQ(s->x, c.x);
        EXPECT_EQ(s->y, c.y);
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
        EXPECT_EQ(s->pivot, c.pivot);
        EXPECT_FLOAT_EQ(s->pixelsPerUnit, 16);
        // The asset keeps the full name it was asked for, prefix included, not just the frame's
        // own name.
        EXPECT_EQ(s->name, c.name);
    }
}

TEST_F(SpriteLoadingTest, SliceBordersAreRead) {
    auto panel = AssetDatabase::Instance().Load<Sprite>("sprite:tiny/panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->hasSlice());
    // The four borders are in sheet pixels, not units.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->slice[i], 6);
    EXPECT_FALSE(AssetDatabase::Instance().Load<Sprite>("sprite:tiny/red")->hasSlice());
    // 24 pixels at 16 to a unit make 1.5 units.
    EXPECT_EQ(panel->size(), Vector2(1.5f, 1.5f));
}

TEST_F(SpriteLoadingTest, ClipsShareTheSpritesOfTheirSheet) {
    auto clip = AssetDatabase::Instance().Load<AnimationClip>("anim:tiny/cycle");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frames.size(), 4u);
    EXPECT_FLOAT_EQ(clip->fps, 4);
    EXPECT_TRUE(clip->loop);
    // Four frames at 4 a second last one second.
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    // This compares pointers: the clip must hold the very object a direct load returns, not an
    // equal copy.
    EXPECT_EQ(clip->frames[2], AssetDatabase::Instance().Load<Sprite>("sprite:tiny/blue"));
    auto once = AssetDatabase::Instance().Load<AnimationClip>("anim:tiny/once");
    ASSERT_TRUE(once);
    EXPECT_FALSE(once->loop);
}

TEST_F(SpriteLoadingTest, WholeImagesTakeTheirSizeFromThePngHeader) {
    auto image = AssetDatabase::Instance().Load<Sprite>("image:tiny");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->sheet, "tiny.png");
    EXPECT_EQ(image->w, 96);
    EXPECT_EQ(image->h, 32);
    EXPECT_FLOAT_EQ(image->pixelsPerUnit, 128);
    // The number after @ replaces the default of 128 pixels a unit, so 96x32 pixels at 32 become 3
    // x 1 units.
    auto dense = AssetDatabase::Instance().Load<Sprite>("image:tiny@32");
    ASSERT_TRUE(dense);
    EXPECT_FLOAT_EQ(dense->pixelsPerUnit, 32);
    EXPECT_EQ(dense->size(), Vector2(3, 1));
}

TEST_F(SpriteLoadingTest, TilesAreCellsOfTheTileSet) {
    // A tile needs no sheet name; its number alone gives the rectangle within tiles.png.
    auto tile = AssetDatabase::Instance().Load<Sprite>("tile:17");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->sheet, "tiles.png");
    EXPECT_EQ(tile->x, 128);
    EXPECT_EQ(tile->y, 128);
    EXPECT_EQ(tile->size(), Vector2(1, 1));
}

TEST_F(SpriteLoadingTest, MissingThingsLogOnceAndLoadAsNothing) {
    Log::SetEchoToStderr(false);
    EXPECT_FALSE(AssetDatabase::Instance().Load("sprite:tiny/nothing"));
    // Asking again must give nothing again without adding a second log line, which the count below
    // checks.
    EXPECT_FALSE(AssetDatabase::Instance().Load("sprite:tiny/nothing"));
    EXPECT_EQ(Log::Count("has no frame nothing"), 1u);
    EXPECT_FALSE(AssetDatabase::Instance().Load("anim:nosheet/walk"));
    EXPECT_TRUE(Log::Contains("Sprite sheet not found"));
    EXPECT_FALSE(AssetDatabase::Instance().Load("image:nothing_here"));
    // With no slash there is no frame name to split off, and the load has to come back empty.
    EXPECT_FALSE(AssetDatabase::Instance().Load("sprite:noslash"));
    // The checks above are expectations, so a failure among them still reaches this line and echo
    // is switched back on.
    Log::SetEchoToStderr(true);
}

TEST_F(SpriteLoadingTest, InstallingTwiceKeepsOneSetOfLoaders) {
    // SetUp has installed the loaders once already, so these are the second and third times; a
    // sprite must still load afterwards.
    InstallRenderLoaders();
    InstallRenderLoaders();
    EXPECT_TRUE(AssetDatabase::Instance().Load<Sprite>("sprite:tiny/red"));
}

TEST_F(SpriteLoadingTest, TheGamesOwnSheetsLoad) {
    AssetDatabase::SetContentRoot(std::string(FQ_SOURCE_DIR) + "/content");
    // The cache is emptied after the root changes, so the clip comes from the new folder.
    AssetDatabase::Instance().Clear();
    auto run = AssetDatabase::Instance().Load<AnimationClip>("anim:characters/dog1_run");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->frames.size(), 8u);
    EXPECT_EQ(run->frames[0]->pivot, Vector2(0.5f, 0.0f));
}

} // namespace
} // namespace fq
