// The camera rig: the live virtual camera follows, damps, frames target groups and stays inside
// its confiner; enabling and disabling cameras switches between them.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

class CameraRigTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Camera::aspect = 16.0f / 9.0f;
        camera = Engine::Instance().CreateObject("Main Camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -10});
        target = Engine::Instance().CreateObject("Player");
        gameCam = MakeVirtualCamera("Game Cam", 10);
        gameCam->follow.Reset(target);
    }
    VirtualCamera* MakeVirtualCamera(const std::string& name, int priority) {
        VirtualCamera* v = Engine::Instance().CreateObject(name)->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->damping = 0;
        v->offset = {0, 0};
        return v;
    }
    /// A rectangular confiner from (0, 0) to (width, height).
    PolygonCollider2D* MakeConfiner(float width, float height) {
        GameObject* bounds = Engine::Instance().CreateObject("CameraBounds");
        auto* poly = bounds->AddComponent<PolygonCollider2D>();
        poly->isTrigger = true;
        poly->points = {{0, 0}, {width, 0}, {width, height}, {0, height}};
        return poly;
    }
    Vector2 CameraXY() const {
        const Vector3 p = camera->transform().position();
        return {p.x, p.y};
    }
    Camera* camera = nullptr;
    GameObject* target = nullptr;
    VirtualCamera* gameCam = nullptr;
};

TEST_F(CameraRigTest, FollowsTheTargetWithItsOffset) {
    gameCam->offset = {2, 1};
    target->transform().SetPosition({7, 3, 0});
    test::RunFrames(1);
    EXPECT_EQ(CameraXY(), Vector2(9, 4));
    EXPECT_FLOAT_EQ(camera->transform().position().z, -10);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.625f);
}

TEST_F(CameraRigTest, TheConfinerKeepsTheViewInsideItsBounds) {
    // 60 x 14 world units; the view is 20 x 11.25, so the centre stays in x 10..50, y 5.625..8.375.
    gameCam->confiner.Reset(MakeConfiner(60, 14));
    const struct {
        Vector2 player, camera;
    } cases[] = {
        {{30, 7}, {30, 7}},          // well inside: free
        {{1, 1}, {10, 5.625f}},      // bottom-left corner
        {{59, 13}, {50, 8.375f}},    // top-right corner
        {{-20, 7}, {10, 7}},         // beyond the left edge
        {{30, -8}, {30, 5.625f}},    // fallen below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player.x << "," << c.player.y);
        target->transform().SetPosition({c.player.x, c.player.y, 0});
        test::RunFrames(1);
        EXPECT_NEAR(CameraXY().x, c.camera.x, 1e-4);
        EXPECT_NEAR(CameraXY().y, c.camera.y, 1e-4);
    }
}

TEST_F(CameraRigTest, ABoundsSmallerThanTheViewCentresIt) {
    gameCam->confiner.Reset(MakeConfiner(12, 8));
    target->transform().SetPosition({1, 1, 0});
    test::RunFrames(1);
    EXPECT_NEAR(CameraXY().x, 6, 1e-4);
    EXPECT_NEAR(CameraXY().y, 4, 1e-4);
}

TEST_F(CameraRigTest, TheConfinerFollowsItsObjectsTransform) {
    PolygonCollider2D* confiner = MakeConfiner(60, 14);
    confiner->transform().SetPosition({100, 0, 0});
    gameCam->confiner.Reset(confiner);
    target->transform().SetPosition({0, 7, 0});
    test::RunFrames(1);
    EXPECT_NEAR(CameraXY().x, 110, 1e-4);
}

TEST_F(CameraRigTest, DampingClosesMostOfTheGapInTheDampingTime) {
    gameCam->damping = 0.5f;
    test::RunFrames(1);   // snaps onto the target when it goes live
    EXPECT_EQ(CameraXY(), Vector2(0, 0));
    target->transform().SetPosition({10, 0, 0});
    test::RunFrames(1);
    const float afterOne = CameraXY().x;
    EXPECT_GT(afterOne, 0.5f);
    EXPECT_LT(afterOne, 5.0f);
    test::RunFrames(14);   // 0.5 s in all: 99% of the way
    EXPECT_NEAR(CameraXY().x, 9.9f, 0.02f);
}

TEST_F(CameraRigTest, EnablingTheBossCamTakesOverAndDisablingGivesBack) {
    VirtualCamera* bossCam = MakeVirtualCamera("Boss Cam", 20);
    bossCam->transform().SetPosition({80, 6, 0});   // no follow target: it holds its own place
    bossCam->orthographicSize = 7;
    bossCam->SetEnabled(false);
    target->transform().SetPosition({5, 2, 0});
    test::RunFrames(1);
    EXPECT_EQ(VirtualCamera::Live(), gameCam);
    EXPECT_EQ(CameraXY(), Vector2(5, 2));

    bossCam->SetEnabled(true);
    test::RunFrames(1);
    EXPECT_EQ(VirtualCamera::Live(), bossCam);
    EXPECT_EQ(CameraXY(), Vector2(80, 6));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7);

    bossCam->SetEnabled(false);
    test::RunFrames(1);
    EXPECT_EQ(CameraXY(), Vector2(5, 2));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.625f);
}

TEST_F(CameraRigTest, TheMainCameraIsTheFirstEnabledOneInSceneOrder) {
    Engine& engine = Engine::Instance();
    Camera* second = engine.CreateObject("Second Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    camera->SetEnabled(true);   // enabled after the second one, but still the first in the scene
    EXPECT_EQ(Camera::Main(), camera);
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    camera->gameObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), camera);

    // Kept objects come first in the walk of the scenes: a camera moved there leads.
    Camera* kept = engine.CreateObject("Kept Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    engine.DontDestroyOnLoad(&kept->gameObject());
    EXPECT_EQ(Camera::Main(), kept);

    engine.Destroy(&kept->gameObject());
    engine.Destroy(camera);
    test::RunFrames(1);
    EXPECT_EQ(Camera::Main(), second);
    engine.Reset();
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Enabled().size(), 0u);
    EXPECT_EQ(VirtualCamera::Live(), nullptr);
}

TEST_F(CameraRigTest, AmongEqualPrioritiesTheFirstCreatedIsLiveAndPrioritiesCountAtOnce) {
    VirtualCamera* other = MakeVirtualCamera("Other Cam", 10);
    other->transform().SetPosition({40, 3, 0});
    gameCam->SetEnabled(false);
    gameCam->SetEnabled(true);   // enabled after the other one, created before it
    EXPECT_EQ(VirtualCamera::Live(), gameCam);
    other->priority = 11;        // a plain field change, as a script's `set` makes it
    EXPECT_EQ(VirtualCamera::Live(), other);
    test::RunFrames(1);
    EXPECT_EQ(CameraXY(), Vector2(40, 3));
    other->gameObject().SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), gameCam);
    Engine::Instance().Destroy(&gameCam->gameObject());
    test::RunFrames(1);
    EXPECT_EQ(VirtualCamera::Live(), nullptr);
}

TEST_F(CameraRigTest, AGroupAddedToTheFollowedObjectLaterIsFramed) {
    // The camera keeps the target's group between frames; a group that arrives later still counts.
    GameObject* a = Engine::Instance().CreateObject("A");
    GameObject* b = Engine::Instance().CreateObject("B");
    a->transform().SetPosition({-6, 0, 0});
    b->transform().SetPosition({6, 0, 0});
    test::RunFrames(1);
    EXPECT_EQ(CameraXY(), Vector2(0, 0));
    auto* group = target->AddComponent<TargetGroup>();
    group->AddMember(a);
    group->AddMember(b, 3);
    test::RunFrames(1);
    EXPECT_NEAR(CameraXY().x, 3, 1e-4);
    Engine::Instance().Destroy(group);   // gone at the end of the next frame
    target->transform().SetPosition({-2, 0, 0});
    test::RunFrames(2);
    EXPECT_NEAR(CameraXY().x, -2, 1e-4);
}

TEST_F(CameraRigTest, TargetGroupCentreIsWeighted) {
    GameObject* groupObject = Engine::Instance().CreateObject("Target Group");
    auto* group = groupObject->AddComponent<TargetGroup>();
    GameObject* a = Engine::Instance().CreateObject("A");
    GameObject* b = Engine::Instance().CreateObject("B");
    a->transform().SetPosition({0, 0, 0});
    b->transform().SetPosition({12, 6, 0});
    group->AddMember(a, 1);
    group->AddMember(b, 1);
    const struct {
        float wa, wb;
        Vector3 centre;
    } cases[] = {
        {1, 1, {6, 3, 0}},
        {3, 1, {3, 1.5f, 0}},
        {1, 2, {8, 4, 0}},
        {1, 0, {0, 0, 0}},   // a zero weight does not count
    };
    for (const auto& c : cases) {
        group->members[0].weight = c.wa;
        group->members[1].weight = c.wb;
        EXPECT_TRUE(NearlyEqual(group->Centre(), c.centre)) << c.wa << ":" << c.wb;
    }
    b->SetActive(false);   // inactive members drop out
    group->members[1].weight = 5;
    EXPECT_TRUE(NearlyEqual(group->Centre(), Vector3(0, 0, 0)));
}

TEST_F(CameraRigTest, AFramedGroupGrowsTheViewToHoldEveryMember) {
    GameObject* groupObject = Engine::Instance().CreateObject("Target Group");
    auto* group = groupObject->AddComponent<TargetGroup>();
    GameObject* boss = Engine::Instance().CreateObject("Boss");
    boss->transform().SetPosition({30, 0, 0});
    target->transform().SetPosition({0, 0, 0});
    group->AddMember(target, 1, 1);
    group->AddMember(boss, 1, 1);
    gameCam->follow.Reset(groupObject);
    gameCam->framePadding = 1;
    test::RunFrames(1);
    EXPECT_NEAR(CameraXY().x, 15, 1e-4);
    // Half width needed: 15 + radius 1 + padding 1 = 17; size = 17 / (16/9).
    EXPECT_NEAR(camera->orthographicSize, 17 / (16.0f / 9.0f), 1e-3);
    gameCam->frameGroup = false;
    test::RunFrames(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.625f);
}

TEST_F(CameraRigTest, AFramedGroupGrowsNoFurtherThanItsConfinerHolds) {
    GameObject* groupObject = Engine::Instance().CreateObject("Target Group");
    auto* group = groupObject->AddComponent<TargetGroup>();
    GameObject* boss = Engine::Instance().CreateObject("Boss");
    group->AddMember(target, 1, 1);
    group->AddMember(boss, 1, 1);
    gameCam->follow.Reset(groupObject);
    // An arena 40 x 14: the view may be 14 high (size 7) at most, so nothing under it shows.
    gameCam->confiner.Reset(MakeConfiner(40, 14));
    const struct {
        float bossX, size;
    } cases[] = {
        {8, 5.625f},                        // close together: the view's own size
        {20, 11 / (16.0f / 9.0f)},          // half width 9 + radius 1 + padding 1: it fits
        {38, 7},                            // far apart: as much as the arena holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bossX);
        target->transform().SetPosition({2, 4, 0});
        boss->transform().SetPosition({c.bossX, 4, 0});
        test::RunFrames(1);
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-3);
        EXPECT_GE(CameraXY().y - camera->orthographicSize, -1e-4f) << "nothing below the arena shows";
    }
    // A view larger than its confiner to begin with keeps its own size (centred on the bounds).
    gameCam->orthographicSize = 9;
    test::RunFrames(1);
    EXPECT_NEAR(camera->orthographicSize, 9, 1e-4);
}

TEST_F(CameraRigTest, WorldToScreenAtTheReferenceSize) {
    camera->transform().SetPosition({10, 5, -10});
    const Vector2 screen{1280, 720};
    EXPECT_EQ(camera->WorldToScreen({10, 5, 0}, screen), Vector2(640, 360));
    EXPECT_EQ(camera->WorldToScreen({11, 6, 0}, screen), Vector2(704, 424));   // 64 px a unit
    EXPECT_TRUE(NearlyEqual(camera->ScreenToWorld({704, 424}, screen), Vector3(11, 6, 0)));
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(720), 64);
}

} // namespace
} // namespace fq
