// The scrolling backgrounds: a step of texture offset per frame of held direction (not per
// second), standing still while the dog is stuck or the game frozen, drawn larger once for the
// boss view and back to their own size after it; and the plain horizontal camera follower.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/Sprite.h"
#include "player/CameraCtrl.h"
#include "player/Parallax.h"
#include "PlayerWorld.h"

namespace fq::test {
namespace {

class ParallaxTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Camera::aspect = 16.0f / 9.0f;
        Floor();
        SpawnPlayer({0, 0, 0});
        camera = Engine::Instance().CreateObject("Main Camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -10});
        GameObject* bg = Engine::Instance().CreateObject("Far Hills", nullptr, &camera->gameObject());
        bg->tag = "Parallax";
        renderer = bg->AddComponent<SpriteRenderer>();
        renderer->sprite = AssetDatabase::Instance().Load<Sprite>("image:bg_meadow_far");
        layer = bg->AddComponent<ParallaxLayer>();
        layer->scrollFactor = 0;
        layer->offsetScale = 2;
        parallax = bg->AddComponent<Parallax>();
        Settle();
    }
    float OffsetX() const { return layer->mainTextureOffset.x; }

    Camera* camera = nullptr;
    SpriteRenderer* renderer = nullptr;
    ParallaxLayer* layer = nullptr;
    Parallax* parallax = nullptr;
};

struct ScrollCase {
    const char* name;
    int framesPerSecond;
    bool key;        // the Right arrow
    bool button;     // the on-screen right button
    bool leftKey;    // the Left arrow instead
    float offsetAfterOneSecond;
};

class ParallaxScrollTest : public ParallaxTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ParallaxScrollTest, OneStepPerFrameOfInput) {
    const ScrollCase& c = GetParam();
    Time::SetTargetFrameRate(c.framesPerSecond);
    const float before = OffsetX();
    if (c.key) Input::SetKey("Right", true);
    if (c.leftKey) Input::SetKey("Left", true);
    if (c.button) ctrl->MobileMoveRight();
    Frames(c.framesPerSecond);
    EXPECT_NEAR(OffsetX() - before, c.offsetAfterOneSecond, 1e-4);
    // The layer draws the offset at its depth: two repeats per unit here, less its half-repeat margin.
    ParallaxLayer::Placement drawn;
    ASSERT_TRUE(layer->PlaceFor({0, 0}, 5.625f, layer->mainTextureOffset, drawn));
    EXPECT_NEAR(drawn.textureOffset.x, OffsetX() * 2 - 0.5f, 1e-4);
    Input::SetKey("Right", false);
    Input::SetKey("Left", false);
    ctrl->MobileMoveStop();
    const float held = OffsetX();
    Frames(10);
    EXPECT_FLOAT_EQ(OffsetX(), held) << "no input, no scroll";
    Time::SetTargetFrameRate(30);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ParallaxScrollTest,
                         ::testing::Values(ScrollCase{"keyboard at 30 fps", 30, true, false, false, 0.03f},
                                           ScrollCase{"keyboard at 60 fps", 60, true, false, false, 0.06f},
                                           ScrollCase{"button at 30 fps", 30, false, true, false, 0.03f},
                                           ScrollCase{"button at 60 fps", 60, false, true, false, 0.06f},
                                           ScrollCase{"key and button together", 30, true, true, false, 0.06f},
                                           ScrollCase{"left key", 30, false, false, true, -0.03f}),
                         NameCasesBy([](const ScrollCase& c) { return c.name; }));

TEST_F(ParallaxTest, StandsStillWhileTheDogIsStuckAgainstAWall) {
    Box({1.5f, 1}, {1, 2});   // a wall just right of the dog
    ctrl->MobileMoveRight();
    ASSERT_GT(FramesUntil([&] { return ctrl->isStuck; }, 60), 0) << "the stuck sensor meets the wall";
    const float stuck = OffsetX();
    Frames(30);
    EXPECT_TRUE(ctrl->isStuck);
    EXPECT_FLOAT_EQ(OffsetX(), stuck) << "holding the button against the wall leaves the background still";
    // Turning away frees the sensor, and the background scrolls the other way.
    ctrl->MobileMoveStop();
    ctrl->MobileMoveLeft();
    ASSERT_GT(FramesUntil([&] { return !ctrl->isStuck; }, 60), 0);
    Frames(10);
    EXPECT_LT(OffsetX(), stuck);
}

TEST_F(ParallaxTest, StandsStillWhileTheGameIsFrozenOrThePlayerGone) {
    ctrl->MobileMoveRight();
    Time::SetTimeScale(0);   // the pause panel, an open dialogue box
    Frames(10);
    EXPECT_FLOAT_EQ(OffsetX(), 0);
    Time::SetTimeScale(1);
    player->SetActive(false);   // the death sequence hides the dog
    Frames(10);
    EXPECT_FLOAT_EQ(OffsetX(), 0);
    player->SetActive(true);
    ctrl->MobileMoveRight();
    Frames(10);
    EXPECT_NEAR(OffsetX(), 0.01f, 1e-5);
}

TEST_F(ParallaxTest, TheBossViewDrawsItLargerOnceAndTheGameViewGivesItsOwnSizeBack) {
    GameCtrl* level = LevelController(GameState::Move);
    auto* gameCam = Engine::Instance().CreateObject("Game Cam")->AddComponent<VirtualCamera>();
    auto* bossCam = Engine::Instance().CreateObject("Boss Cam")->AddComponent<VirtualCamera>();
    gameCam->damping = bossCam->damping = 0;
    bossCam->orthographicSize = 7;
    bossCam->SetEnabled(false);
    level->mainCam = gameCam;
    level->bossCamera = bossCam;
    Frames(1);
    const float imageH = renderer->sprite->size().y;
    const float ownScale = renderer->transform().localScale().y;
    EXPECT_NEAR(ownScale, 11.25f / imageH, 1e-5) << "fitted to the game view";

    // The arena's entrance: the cameras switch and every layer is fitted for the boss view.
    gameCam->SetEnabled(false);
    bossCam->SetEnabled(true);
    parallax->UpdateImageSize();
    Frames(1);
    const float bossScale = renderer->transform().localScale().y;
    EXPECT_NEAR(bossScale, 2 * (7 + 1) / imageH, 1e-5) << "the boss camera's size and one to spare";
    parallax->UpdateImageSize();   // a second entrance after a death
    Frames(1);
    EXPECT_FLOAT_EQ(renderer->transform().localScale().y, bossScale) << "it grows once, not once per call";

    // A death resets the boss: the game camera takes over again.
    bossCam->SetEnabled(false);
    gameCam->SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(renderer->transform().localScale().y, ownScale);
    EXPECT_FLOAT_EQ(layer->minViewSize, 0);
}

TEST_F(ParallaxTest, CoversTheViewAtAnyScroll) {
    // The pattern may stand at any phase; the area always reaches past both edges of the view.
    for (float offset : {0.0f, 0.25f, 0.5f, 0.999f, 17.3f, -4.6f}) {
        ParallaxLayer::Placement p;
        ASSERT_TRUE(layer->PlaceFor({3, 2}, 5.625f, {offset, 0}, p));
        const float left = p.position.x - renderer->sprite->pivot.x * p.size.x * p.scale;
        const float bottom = p.position.y - renderer->sprite->pivot.y * p.size.y * p.scale;
        EXPECT_LE(left, 3 - 10) << offset;
        EXPECT_GE(left + p.size.x * p.scale, 3 + 10) << offset;
        EXPECT_NEAR(bottom, 2 - 5.625f, 1e-4) << offset;
        EXPECT_NEAR(bottom + p.size.y * p.scale, 2 + 5.625f, 1e-4) << offset;
        const float start = left - (p.textureOffset.x - std::floor(p.textureOffset.x)) * renderer->sprite->size().x * p.scale;
        EXPECT_LE(start, left) << "the first repeat starts at or before the area's left edge";
    }
}

class CameraCtrlTest : public EngineTest {};

TEST_F(CameraCtrlTest, FollowsTheXOfItsPlayerAndKeepsItsHeight) {
    Engine::Instance().CreateScene("Test", 1);
    GameObject* dog = Engine::Instance().CreateObject("Dog");
    GameObject* cam = Engine::Instance().CreateUnplacedObject("Cam", nullptr, nullptr);
    cam->transform().SetPosition({0, 3, -10});
    cam->AddComponent<CameraCtrl>()->player = dog->ref();
    Engine::Instance().Place(*cam);
    dog->transform().SetPosition({12.5f, -4, 0});
    RunFrames(1);
    EXPECT_EQ(cam->transform().position(), Vector3(12.5f, 3, -10));
    EXPECT_FALSE(Log::Contains("CameraCtrl"));
}

TEST_F(CameraCtrlTest, WithoutAPlayerSaysSoOnceAndStays) {
    Engine::Instance().CreateScene("Test", 1);
    GameObject* cam = Engine::Instance().CreateUnplacedObject("Cam", nullptr, nullptr);
    cam->transform().SetPosition({1, 3, -10});
    cam->AddComponent<CameraCtrl>();
    Engine::Instance().Place(*cam);
    RunFrames(5);
    EXPECT_EQ(cam->transform().position(), Vector3(1, 3, -10));
    EXPECT_EQ(Log::Count("CameraCtrl on Cam has no player to follow"), 1u);
}

} // namespace
} // namespace fq::test
