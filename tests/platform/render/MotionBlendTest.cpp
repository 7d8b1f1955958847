// Pictures between logic frames: a pose is drawn part of the way from the earlier logic frame to
// the newest, a jump is drawn where it landed, and drawing never moves anything.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlend.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "RenderTestSupport.h"

namespace fq {
namespace {

class MotionBlendTest : public test::RenderFixtureTest {
protected:
    void SetUp() override {
        RenderFixtureTest::SetUp();
        camera = Engine::Instance().CreateObject("Main Camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -10});
        camera->backgroundColor = {0, 0, 0, 1};
        dog = Engine::Instance().CreateObject("Dog")->AddComponent<SpriteRenderer>();
        dog->sprite = AssetDatabase::Instance().Load<Sprite>("sprite:tiny/red");
    }
    /// One logic frame that leaves the dog at `x`, then its record.
    void FrameEndingAt(float x) {
        dog->transform().SetPosition({x, 0, 0});
        test::RunFrames(1);
        blend.Record();
    }
    MotionBlend blend;
    Camera* camera = nullptr;
    SpriteRenderer* dog = nullptr;
};

TEST_F(MotionBlendTest, APoseBetweenTwoLogicFramesLiesOnTheWayFromTheEarlierToTheNewest) {
    FrameEndingAt(1);
    FrameEndingAt(1.5f);
    for (const float alpha : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        blend.SetAlpha(alpha);
        EXPECT_NEAR(blend.Position(*dog).x, 1 + 0.5f * alpha, 1e-5) << alpha;
    }
    blend.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(dog->transform().position().x, 1.5f) << "the object itself stays where the game put it";
    blend.SetAlpha(7);
    EXPECT_FLOAT_EQ(blend.Position(*dog).x, 1.5f) << "never past the newest pose";
}

TEST_F(MotionBlendTest, JumpsAndPosesWithoutAnEarlierFrameAreDrawnWhereTheyAre) {
    const struct {
        const char* name;
        float from, to;   // the dog's x at the end of the two frames
        bool movedAfterRecord;
        float drawnAt;    // at alpha 0.5
    } cases[] = {
        {"a walk", 0, 1, false, 0.5f},
        {"a respawn far back", 30, 2, false, 2},
        {"a jump just past the limit", 0, MotionBlend::k_JumpDistance + 0.01f, false, MotionBlend::k_JumpDistance + 0.01f},
        {"set again after the frame", 0, 1, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        blend.Clear();
        FrameEndingAt(c.from);
        FrameEndingAt(c.to);
        if (c.movedAfterRecord) dog->transform().SetPosition({5, 0, 0});
        blend.SetAlpha(0.5f);
        EXPECT_NEAR(blend.Position(*dog).x, c.drawnAt, 1e-5);
    }
    // Seen for the first time: nothing to blend from.
    GameObject* pup = Engine::Instance().CreateObject("Pup");
    auto* newcomer = pup->AddComponent<SpriteRenderer>();
    pup->transform().SetPosition({9, 0, 0});
    test::RunFrames(1);
    blend.Record();
    EXPECT_FLOAT_EQ(blend.Position(*newcomer).x, 9);
    // A frame that did not record it (it was hidden): it starts afresh when it comes back.
    pup->SetActive(false);
    test::RunFrames(1);
    blend.Record();
    pup->SetActive(true);
    pup->transform().SetPosition({9.5f, 0, 0});
    test::RunFrames(1);
    blend.Record();
    EXPECT_FLOAT_EQ(blend.Position(*newcomer).x, 9.5f);
}

TEST_F(MotionBlendTest, TheCameraAndABackgroundsScrollBlendToo) {
    auto* layer = dog->gameObject().AddComponent<ParallaxLayer>();
    camera->transform().SetPosition({0, 0, -10});
    layer->mainTextureOffset = {0.1f, 0};
    test::RunFrames(1);
    blend.Record();
    camera->transform().SetPosition({0.4f, 0, -10});
    layer->mainTextureOffset = {0.2f, 0};
    test::RunFrames(1);
    blend.Record();
    blend.SetAlpha(0.5f);
    EXPECT_NEAR(blend.Position(*camera).x, 0.2f, 1e-5);
    EXPECT_NEAR(blend.TextureOffset(*layer).x, 0.15f, 1e-5);
    // A camera cut (the boss arena's camera taking over at once) is not smeared.
    camera->transform().SetPosition({40, 0, -10});
    test::RunFrames(1);
    blend.Record();
    EXPECT_FLOAT_EQ(blend.Position(*camera).x, 40);
}

TEST_F(MotionBlendTest, TheRendererDrawsTheBlendedPicture) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        Renderer renderer(sdl, false);
        // The leftmost red column of the picture.
        auto leftEdge = [&] {
            renderer.DrawFrame();
            SDL_RenderFlush(sdl);
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                     360 * surface->pitch);
            for (int x = 0; x < 1280; ++x)
                if (((row[x] >> 16) & 0xFF) > 200 && ((row[x] >> 8) & 0xFF) < 60) return x;
            return -1;
        };
        dog->transform().SetPosition({0, 0, 0});
        test::RunFrames(1);
        renderer.motion().Record();
        const int atEarlier = leftEdge();
        ASSERT_GE(atEarlier, 0);
        dog->transform().SetPosition({1, 0, 0});   // 64 output pixels further right
        test::RunFrames(1);
        renderer.motion().Record();
        renderer.motion().SetAlpha(0.5f);
        EXPECT_NEAR(leftEdge() - atEarlier, 32, 1);
        renderer.motion().SetAlpha(1);
        EXPECT_NEAR(leftEdge() - atEarlier, 64, 1);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

} // namespace
} // namespace fq
