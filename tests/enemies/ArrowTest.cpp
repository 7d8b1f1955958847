// The arrow's ballistic path (through its body and without one), the mirror for a left shot,
// its turn along the velocity, its removal after 10 s and each removal by contact.
#include <string>

#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/Arrow.h"
#include "enemies/ArrowCollision.h"
#include "enemies/EnemyBulletCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Time.h"

namespace fq {
namespace {

using test::RunFrames;

class ArrowTest : public test::EnemyWorld {
protected:
    /// The game's arrow template at `at`, shot to the right or the left.
    Arrow* Shoot(Vector3 at, bool right) {
        GameObject* copy = Instantiate(*Template::Find("Arrow"), at);
        Arrow* arrow = copy->GetComponent<Arrow>();
        arrow->right = right;
        return arrow;
    }
    /// An arrow without a body: it moves by its transform each frame.
    Arrow* Bare(Vector3 at) {
        GameObject* go = Engine::Instance().CreateUnplacedObject("Arrow", nullptr, nullptr);
        go->transform().SetPosition(at);
        Arrow* arrow = go->AddComponent<Arrow>();
        Engine::Instance().Place(*go);
        return arrow;
    }
    /// Where the path x(t) = x0 + vx t, y(t) = y0 + vy t + a t^2 / 2 is at t.
    static Vector2 OnPath(Vector2 from, Vector2 v, float ay, float t) {
        return {from.x + v.x * t, from.y + v.y * t + 0.5f * ay * t * t};
    }
};

TEST_F(ArrowTest, ItFliesTheBallisticPathAndMirrorsOnlyVxForALeftShot) {
    Level(GameState::Move);
    Arrow* right = Shoot({0, 10, 0}, true);
    Arrow* left = Shoot({0, 20, 0}, false);
    RunFrames(1);   // first active: the left shot mirrors v.x
    EXPECT_FLOAT_EQ(left->v.x, -5);
    EXPECT_FLOAT_EQ(left->v.y, right->v.y);
    EXPECT_FLOAT_EQ(left->a.x, right->a.x);
    const Vector3 r0 = right->transform().position(), l0 = left->transform().position();
    const Vector2 rv{right->v.x, right->v.y}, lv{left->v.x, left->v.y};
    const double t0 = Time::time();
    RunFrames(30);
    const float t = static_cast<float>(Time::time() - t0);
    const Vector2 expectRight = OnPath({r0.x, r0.y}, rv, -10, t);
    const Vector2 expectLeft = OnPath({l0.x, l0.y}, lv, -10, t);
    // The physics' steps of 0.02 s lag the exact curve by a hair, and a frame may end between two.
    EXPECT_NEAR(right->transform().position().x, expectRight.x, 0.11f);
    EXPECT_NEAR(right->transform().position().y, expectRight.y, 0.25f);
    EXPECT_NEAR(left->transform().position().x, expectLeft.x, 0.11f);
    EXPECT_NEAR(left->transform().position().y, expectLeft.y, 0.25f);
    EXPECT_NEAR(right->transform().position().x - r0.x, -(left->transform().position().x - l0.x), 1e-4f);
    EXPECT_NEAR(right->transform().position().y - r0.y, left->transform().position().y - l0.y, 1e-4f);
}

TEST_F(ArrowTest, WithoutABodyItMovesByItsPositionEachFrame) {
    Level(GameState::Move);
    Arrow* arrow = Bare({0, 0, 0});
    RunFrames(1);
    const Vector3 p0 = arrow->transform().position();
    const Vector3 v0 = arrow->v;
    RunFrames(1);
    const float dt = Time::deltaTime();
    // Position first with the velocity before this frame's change, then the velocity.
    EXPECT_NEAR(arrow->transform().position().x, p0.x + v0.x * dt, 1e-5f);
    EXPECT_NEAR(arrow->transform().position().y, p0.y + v0.y * dt, 1e-5f);
    EXPECT_NEAR(arrow->v.y, v0.y - 10 * dt, 1e-5f);
}

TEST_F(ArrowTest, TheDepthAccelerationIs90AndMovesOnlyTheDepth) {
    Level(GameState::Move);
    Arrow* arrow = Shoot({0, 10, 0}, true);
    EXPECT_FLOAT_EQ(arrow->a.z, 90);
    RunFrames(15);
    EXPECT_GT(arrow->v.z, 0);
    EXPECT_GT(arrow->transform().position().z, 0);
    EXPECT_NEAR(arrow->transform().position().x, 2.5f, 0.2f);
}

struct FacingCase {
    const char* name;
    Vector3 v;
    float angleZ;   // the 2D turn of the art, which points up
};

class ArrowFacingTest : public ArrowTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(ArrowFacingTest, ItIsTurnedToLookAlongItsVelocityWithUpIntoTheScreen) {
    const Quaternion q = Arrow::LookRotation(GetParam().v, {0, 0, -1}, Quaternion{1, 0, 0, 0});
    EXPECT_NEAR(AngleZ(q), GetParam().angleZ, 1e-3f);
    // The forward axis is the velocity.
    const Vector3 forward = q * Vector3{0, 0, 1};
    const Vector3 v = glm::normalize(GetParam().v);
    EXPECT_NEAR(forward.x, v.x, 1e-5f);
    EXPECT_NEAR(forward.y, v.y, 1e-5f);
    EXPECT_NEAR(forward.z, v.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowFacingTest,
                         ::testing::Values(FacingCase{"UpRight", {5, 5, 0}, -45}, FacingCase{"UpLeft", {-5, 5, 0}, 45},
                                           FacingCase{"Right", {5, 0, 0}, -90}, FacingCase{"DownRight", {5, -5, 0}, -135},
                                           FacingCase{"DepthDoesNotTurnIt", {5, 5, 90}, -45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArrowTest, ANullVelocityKeepsTheLastTurn) {
    const Quaternion last = RotationZ(30);
    const Quaternion q = Arrow::LookRotation({0, 0, 0}, {0, 0, -1}, last);
    EXPECT_FLOAT_EQ(AngleZ(q), 30);
    EXPECT_FLOAT_EQ(AngleZ(Arrow::LookRotation({0, 0, -2}, {0, 0, -1}, last)), 30);
}

TEST_F(ArrowTest, ItRemovesItselfAfterTenSeconds) {
    Level(GameState::Move);
    Arrow* arrow = Shoot({0, 1000, 0}, true);
    Ref<GameObject> go = arrow->gameObject().ref();
    RunFrames(295);   // 9.8 s
    EXPECT_TRUE(go);
    RunFrames(10);
    EXPECT_FALSE(go);
}

struct HitCase {
    const char* tag;
    const char* line;   // nullptr: it flies on
};

class ArrowHitTest : public ArrowTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ArrowHitTest, EachContactThatRemovesItIsLoggedOnce) {
    Level(GameState::Move);
    Arrow* arrow = Shoot({0, 50, 0}, true);
    RunFrames(1);
    GameObject* other = Toucher(GetParam().tag);
    arrow->GetComponent<ArrowCollision>()->OnCollisionBegin(CollisionWith(other));
    arrow->GetComponent<ArrowCollision>()->OnCollisionBegin(CollisionWith(other));
    EXPECT_EQ(arrow->gameObject().IsDestroyRequested(), GetParam().line != nullptr);
    if (GetParam().line) {
        EXPECT_EQ(Log::Count(GetParam().line), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, ArrowHitTest,
                         ::testing::Values(HitCase{"Player", "Arrow hit player?"},
                                           HitCase{"PlayerBullet", "arrow destroyed by bullet"},
                                           HitCase{"Ground", "Bullet collided with ground"},
                                           HitCase{"Enemy", "arrow hit enemy"}, HitCase{"Breakable", nullptr},
                                           HitCase{"Platform", nullptr}, HitCase{"Untagged", nullptr}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST_F(ArrowTest, ThroughThePhysicsItBreaksOnTheGround) {
    Level(GameState::Move);
    Box({5, -0.5f}, {20, 1});
    Arrow* arrow = Shoot({0, 0.5f, 0}, true);
    Ref<GameObject> go = arrow->gameObject().ref();
    RunFrames(40);
    EXPECT_FALSE(go);
    EXPECT_EQ(Log::Count("Bullet collided with ground"), 1u);
}

TEST_F(ArrowTest, AFastArrowDoesNotPassThroughAThinWall) {
    Level(GameState::Move);
    Box({3, 0}, {0.05f, 4});
    Arrow* arrow = Shoot({0, 0, 0}, true);
    arrow->v = {60, 0, 0};   // 1.2 units a step: a discrete body would jump the wall
    arrow->a = {0, 0, 0};
    Ref<GameObject> go = arrow->gameObject().ref();
    RunFrames(10);
    EXPECT_FALSE(go);
    EXPECT_EQ(Log::Count("Bullet collided with ground"), 1u);
}

} // namespace
} // namespace fq
