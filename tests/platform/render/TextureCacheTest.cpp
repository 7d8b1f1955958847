// Scaled copies for software drawing: one sprite's rectangle only, made after a few frames or at
// once when asked ahead; the renderer prepares background layers and template art before their
// first draw.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextureCache.h"
#include "RenderTestSupport.h"

namespace fq {
namespace {

/// A 1280x720 software target.
class SoftwareTargetTest : public test::RenderFixtureTest {
protected:
    void SetUp() override {
        RenderFixtureTest::SetUp();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<Renderer>(sdl, true);
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        RenderFixtureTest::TearDown();
    }
    void Draw(int frames) {
        for (int i = 0; i < frames; ++i) {
            test::RunFrames(1);
            renderer->DrawFrame();
            SDL_RenderFlush(sdl);
        }
    }
    /// Red, green and blue of one output pixel.
    std::array<int, 3> Pixel(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    void MakeCamera() {
        GameObject* go = Engine::Instance().CreateObject("Main Camera");
        go->transform().SetPosition({0, 0, -10});
        go->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    }
    /// What the renderer does over a loading screen's frames: asks for the images, which decode
    /// on the worker thread, then makes their textures.
    void Warm(const std::string& sheet) {
        renderer->WarmTextures(8);
        // Bounded only against a hung decoder: a busy machine may take long.
        for (int i = 0; i < 30000 && renderer->textures().IsDecodingInBackground(sheet); ++i) SDL_Delay(2);
        renderer->WarmTextures(8);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
};

using TextureCacheTest = SoftwareTargetTest;

TEST_F(TextureCacheTest, AScaledCopyHoldsItsRegionAndComesAfterAFewFrames) {
    const struct {
        const char* name;
        int flip;
        PixelRect region;
        int w, h, originX;
    } cases[] = {
        {"the whole sheet", TextureCache::k_NoFlip, {}, 72, 24, 0},
        {"one sprite", TextureCache::k_NoFlip, {16, 0, 16, 16}, 12, 12, 16},
        {"one sprite mirrored", TextureCache::k_FlipX, {16, 0, 16, 16}, 12, 12, 16},
        {"a region past the edge is clipped", TextureCache::k_NoFlip, {80, 16, 40, 40}, 12, 12, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextureCache cache(sdl);
        const Texture* copy = nullptr;
        for (int frame = 1; frame <= TextureCache::k_FramesBeforeScaling; ++frame) {
            cache.BeginFrame();
            copy = cache.GetScaled("tiny.png", c.flip, 0.75f, c.region);
            if (frame < TextureCache::k_FramesBeforeScaling) {
                EXPECT_EQ(copy, nullptr);
            }
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->w, c.w);
        EXPECT_EQ(copy->h, c.h);
        EXPECT_EQ(copy->originX, c.originX);
        EXPECT_FLOAT_EQ(copy->scale, 0.75f);
        EXPECT_EQ(cache.scaledCopies(), 1u);
        cache.BeginFrame();
        EXPECT_EQ(cache.GetScaled("tiny.png", c.flip, 0.75f, c.region), copy);   // kept
    }
}

TEST_F(TextureCacheTest, APreparedCopyIsThereAtOnceAndAMissingImageLogsOnce) {
    TextureCache cache(sdl);
    const Texture* prepared = cache.PrepareScaled("tiny.png", TextureCache::k_NoFlip, 2.25f, {0, 0, 16, 16});
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->w, 36);
    EXPECT_TRUE(prepared->awaitingFirstDraw);
    // Unused for longer than an ordinary copy is kept, it is still there for its first draw.
    for (int i = 0; i < 200; ++i) cache.BeginFrame();
    EXPECT_EQ(cache.GetScaled("tiny.png", TextureCache::k_NoFlip, 2.25f, {0, 0, 16, 16}), prepared);
    EXPECT_FALSE(prepared->awaitingFirstDraw);

    for (int frame = 0; frame < 5; ++frame) {
        cache.BeginFrame();
        EXPECT_EQ(cache.GetScaled("nothing-here.png", TextureCache::k_NoFlip, 0.75f), nullptr);
    }
    EXPECT_EQ(cache.PrepareScaled("nothing-here.png", TextureCache::k_NoFlip, 0.75f), nullptr);
    EXPECT_EQ(Log::Count("Image not found"), 1u);
}

TEST_F(TextureCacheTest, AnImageDecodedAheadIsTakenOverByItsFirstUse) {
    TextureCache::DecodeAhead("tiny.png");   // before any cache exists, as before a window opens
    TextureCache cache(sdl);
    cache.DecodeInBackground("nothing-here.png");
    // Needed at once: a running decode is waited for, a queued one is done here.
    const Texture* t = cache.Get("tiny.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->w, 96);
    EXPECT_FALSE(TextureCache::IsDecodingInBackground("tiny.png"));
    cache.DecodeInBackground("tiny.png");   // it has a texture: nothing to do
    EXPECT_FALSE(TextureCache::IsDecodingInBackground("tiny.png"));
    EXPECT_EQ(cache.Get("nothing-here.png"), nullptr);
    EXPECT_EQ(Log::Count("Image not found"), 1u) << "reported by the use, once";
}

TEST_F(TextureCacheTest, ASpriteDrawnFromItsScaledCopyShowsItsOwnPixelsOnly) {
    MakeCamera();
    // 16 px at 16 px a unit, 64 px a unit on screen: four times its size, x 608..672, y 296..360.
    GameObject* go = Engine::Instance().CreateObject("Green");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->sprite = AssetDatabase::Instance().Load<Sprite>("sprite:tiny/green");   // red left, blue right
    Draw(TextureCache::k_FramesBeforeScaling + 1);
    EXPECT_EQ(renderer->textures().scaledCopies(), 1u);
    for (const int x : {608, 640, 671}) {
        SCOPED_TRACE(x);
        const auto p = Pixel(x, 330);
        EXPECT_LE(p[0], 8);   // no red from the left neighbour
        EXPECT_GE(p[1], 247);
        EXPECT_LE(p[2], 8);   // no blue from the right one
    }
    EXPECT_EQ(Pixel(606, 330)[1], 0);   // the background next to it
}

TEST_F(TextureCacheTest, BackgroundLayersAreScaledBeforeTheirFirstDraw) {
    MakeCamera();
    GameObject* go = Engine::Instance().CreateObject("Hills");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->sprite = AssetDatabase::Instance().Load<Sprite>("image:tiny");   // 96x32 px
    auto* layer = go->AddComponent<ParallaxLayer>();
    layer->heightFraction = 0.1f;   // 72 px of 720: 2.25 output pixels an image pixel
    EXPECT_FLOAT_EQ(layer->PixelScale(720), 2.25f);
    Warm("tiny.png");
    EXPECT_EQ(renderer->textures().scaledCopies(), 1u);
    // The draws use that copy: no second one appears at another scale.
    Draw(TextureCache::k_FramesBeforeScaling + 2);
    EXPECT_EQ(renderer->textures().scaledCopies(), 1u);
    EXPECT_EQ(renderer->textures().PrepareScaled("tiny.png", TextureCache::k_NoFlip, 2.25f, {0, 0, 96, 32})->awaitingFirstDraw,
              false);
}

TEST_F(TextureCacheTest, TheArtOfATemplateLoadsWithItAndIsWarmed) {
    ASSERT_NE(Template::Find("Spark"), nullptr);
    bool loaded = false;
    AssetDatabase::Instance().ForEachLoaded([&](const Asset& asset) {
        if (auto* s = dynamic_cast<const Sprite*>(&asset); s && s->sheet == "tiny.png") loaded = true;
    });
    EXPECT_TRUE(loaded);
    const std::size_t before = renderer->textures().size();
    // The worker is held, so what the first call did is seen before the decode can finish.
    TextureCache::HoldDecodingAhead(true);
    renderer->WarmTextures(8);   // no object draws it yet
    const bool queued = renderer->textures().IsDecodingInBackground("tiny.png");
    const std::size_t afterAsking = renderer->textures().size();
    TextureCache::HoldDecodingAhead(false);
    EXPECT_TRUE(queued) << "decoding first, on the worker thread";
    EXPECT_EQ(afterAsking, before) << "no texture before its pixels are decoded";
    Warm("tiny.png");
    EXPECT_EQ(renderer->textures().size(), before + 1);
}

} // namespace
} // namespace fq
