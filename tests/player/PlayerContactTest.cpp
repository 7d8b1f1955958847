// How the dog meets the level at 30 frames a second: no falling through thin ground at speed, no
// sticking to walls, walls are never ground, one-way planks, and riding moving platforms smoothly.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "platform/core/TypeRegistry.h"
#include "objects/GFXCtrl.h"
#include "player/FeetCtrl.h"

namespace fq {
namespace {

using test::PlayerWorld;

/// Moves its object towards two points in turn at `speed`, by its transform every frame, as the
/// level's moving platforms do.
class TestShuttle : public Component {
public:
    // The two ends in world space. The first trip goes to b, so an object placed at a starts
    // moving at once.
    Vector3 a{0, 0, 0}, b{0, 0, 0};
    float speed = 2;
    void OnFrame() override {
        const Vector3 target = m_toB ? b : a;
        const Vector3 at = transform().position();
        const Vector3 d = target - at;
        const float step = speed * Time::deltaTime();
        // Within one step of the target it lands exactly on it and turns round, which prevents
        // overshooting. It also keeps a zero distance out of the division below, for instance when
        // both ends are the same point.
        if (glm::length(d) <= step) {
            transform().SetPosition(target);
            m_toB = !m_toB;
        } else {
            transform().SetPosition(at + d / glm::length(d) * step);
        }
    }

private:
    bool m_toB = true;
};
FQ_REGISTER_COMPONENT(TestShuttle);

class PlayerContactTest : public PlayerWorld {
protected:
    /// A 3 x 0.5 platform tagged "Platform" with a kinematic body, its top at `top`.
    GameObject* Platform(Vector2 centreTop, bool oneWay = false) {
        GameObject* go = Engine::Instance().CreateUnplacedObject("Platform", nullptr, nullptr);
        go->tag = "Platform";
        go->layer = Layers::NameToLayer("Platform");
        // The box is centred on its object, so half its 0.5 height comes off: a top at 1.2 puts
        // the centre at 0.95.
        go->transform().SetPosition({centreTop.x, centreTop.y - 0.25f, 0});
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->bodyType = BodyType::Kinematic;
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = {3, 0.5f};
        box->oneWay = oneWay;
        // Body, collider and one-way flag are all set before the object enters the scene.
        Engine::Instance().Place(*go);
        return go;
    }
};

TEST_F(PlayerContactTest, FallingFastNeverPassesThroughOneTileOfGround) {
    Box({0, -0.5f}, {20, 1});   // one tile thick, nothing below it
    ASSERT_TRUE(SpawnPlayer({0, 40, 0}));
    float fastest = 0;
    for (int n = 0; n < 150; ++n) {
        Frames(1);
        // Falling is negative, so the smallest value is the fastest fall.
        fastest = std::min(fastest, body->velocity().y);
    }
    // At 30 units a second one frame covers a whole unit, the full thickness of the ground, so
    // checking only the position after each frame could miss it.
    EXPECT_LT(fastest, -30.0f);   // faster than any fall the 14-row levels allow
    EXPECT_NEAR(Feet().y, 0.0f, 0.05f);
    EXPECT_TRUE(ctrl->isGrounded);
}

TEST_F(PlayerContactTest, RunningIntoAWallInTheAirDoesNotStickOrCountAsGround) {
    Floor();
    Box({1.4f, 5}, {1, 10});   // a wall whose face is at x = 0.9
    ASSERT_TRUE(SpawnPlayer({0, 4, 0}));
    ctrl->MobileMoveRight();
    float lastY = Feet().y;
    int stalled = 0;
    int frames = 0;
    // Ends at the landing, or after 120 frames if the dog hangs on the wall.
    while (frames < 120 && !(ctrl->isGrounded && Feet().y < 0.05f)) {
        Frames(1);
        ++frames;
        // Leaves before the checks below, since this close to the floor being grounded is no
        // longer the wall's doing.
        if (Feet().y < 0.2f) break;
        EXPECT_FALSE(ctrl->isGrounded) << "a wall beside the dog is not ground (y " << Feet().y << ")";
        // Counts frames in which the feet did not sink. One is allowed; a dog held up by friction
        // would collect many.
        if (Feet().y >= lastY - 1e-4f) ++stalled;
        lastY = Feet().y;
    }
    EXPECT_LE(stalled, 1) << "the dog hangs on the wall";
    FramesUntil([&] { return ctrl->isGrounded; });
    EXPECT_NEAR(Feet().y, 0.0f, 0.05f);
    EXPECT_GT(Feet().x, 0.3f);   // pressed against the wall
}

TEST_F(PlayerContactTest, StandingBesideAWallTheJumpStaysAGroundJumpOnly) {
    Floor();
    Box({1.4f, 5}, {1, 10});
    ASSERT_TRUE(SpawnPlayer({0, 0, 0}));
    ctrl->MobileMoveRight();
    // The right button stays held from here through the jump, so the dog pushes against the wall
    // all the way up.
    Frames(20);
    ctrl->MobileJump();
    // The first frame without upward speed is the top of the jump.
    FramesUntil([&] { return body->velocity().y <= 0; });
    const float peak = Feet().y;
    EXPECT_NEAR(peak, 1.63f, 0.12f) << "no extra height from the wall";
}

TEST_F(PlayerContactTest, JumpingUpThroughAOneWayPlankLandsOnIt) {
    Floor();
    // A top at 1.2 lies below the normal jump peak of about 1.63, so the feet clear the plank and
    // can come down on it.
    GameObject* plank = Platform({0, 1.2f}, true);
    plank->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
    ASSERT_TRUE(SpawnPlayer({0, 0, 0}));
    Settle();
    ctrl->MobileJump();
    bool groundedWhileRising = false;
    for (int n = 0; n < 60; ++n) {
        Frames(1);
        // Being grounded while still rising would mean the feet took the plank for ground on the
        // way through. The 0.5 margin leaves out the slow frames around the peak.
        if (body->velocity().y > 0.5f && ctrl->isGrounded) groundedWhileRising = true;
    }
    EXPECT_FALSE(groundedWhileRising);
    EXPECT_NEAR(Feet().y, 1.2f, 0.05f);
    EXPECT_TRUE(ctrl->isGrounded);
}

struct RideCase {
    const char* name;
    Vector3 travel;
};

class RideTest : public PlayerContactTest, public ::testing::WithParamInterface<RideCase> {};

TEST_P(RideTest, AMovingPlatformCarriesTheDogWithoutSlidingOrJitter) {
    GameObject* platform = Platform({0, 2});
    auto* shuttle = platform->AddComponent<TestShuttle>();
    // Both ends are set before any frame runs; otherwise the platform would head for the origin.
    shuttle->a = platform->transform().position();
    shuttle->b = shuttle->a + GetParam().travel;
    ASSERT_TRUE(SpawnPlayer({0, 2.3f, 0}));
    FramesUntil([&] { return ctrl->platform() == platform; }, 30);
    // A few more frames let the landing settle before the offset is taken as the reference.
    Frames(3);
    ASSERT_EQ(ctrl->platform(), platform) << "the feet sensor reports the platform";
    // Measured relative to the platform, so a perfect ride keeps this constant however the
    // platform moves.
    const Vector3 offset = Feet() - platform->transform().position();
    float worstX = 0, worstY = 0;
    // 150 frames at speed 2 cover 10 units, so even the 4 unit trip includes at least two turns,
    // where a dog carried by its own momentum would slide.
    for (int n = 0; n < 150; ++n) {
        Frames(1);
        const Vector3 now = Feet() - platform->transform().position();
        worstX = std::max(worstX, std::abs(now.x - offset.x));
        worstY = std::max(worstY, std::abs(now.y - offset.y));
        EXPECT_TRUE(ctrl->isGrounded) << GetParam().name << " frame " << n;
    }
    // The platform moves about 0.067 units a frame, so a dog trailing by a single frame exceeds
    // these limits in all three directions.
    EXPECT_LT(worstX, 0.02f) << GetParam().name;
    EXPECT_LT(worstY, 0.03f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Directions, RideTest,
                         ::testing::Values(RideCase{"sideways", {4, 0, 0}}, RideCase{"up and down", {0, 3, 0}},
                                           RideCase{"diagonal", {3, 2, 0}}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "up and down" becomes "up_and_down".
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST_F(PlayerContactTest, ABodyDrivenPlatformCarriesTheDogToo) {
    GameObject* platform = Platform({0, 2});
    // Here the physics body moves the platform by its velocity and not a component through the
    // transform, so the dog must be carried in that case as well.
    platform->GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
    ASSERT_TRUE(SpawnPlayer({0, 2.3f, 0}));
    FramesUntil([&] { return ctrl->platform() == platform; }, 30);
    Frames(3);
    const float offset = Feet().x - platform->transform().position().x;
    float worst = 0;
    for (int n = 0; n < 60; ++n) {
        Frames(1);
        worst = std::max(worst, std::abs(Feet().x - platform->transform().position().x - offset));
    }
    EXPECT_LT(worst, 0.03f);
    EXPECT_TRUE(ctrl->isGrounded);
}

TEST_F(PlayerContactTest, WalkingOffAPlatformLeavesIt) {
    Floor();
    GameObject* platform = Platform({0, 1});
    ASSERT_TRUE(SpawnPlayer({0, 1.2f, 0}));
    FramesUntil([&] { return ctrl->platform() == platform; }, 30);
    ASSERT_EQ(ctrl->platform(), platform);
    ctrl->MobileMoveRight();
    // The platform's edge is at x = 1.5, so at 2.5 the feet are well past it.
    FramesUntil([&] { return Feet().x > 2.5f; });
    Frames(5);
    EXPECT_EQ(ctrl->platform(), nullptr);
    // A dog still parented to the platform would go on moving with it.
    EXPECT_EQ(player->parent(), nullptr);
}

TEST_F(PlayerContactTest, LandingOnAPlatformEndsASpringFlight) {
    GameObject* platform = Platform({0, 0});
    ASSERT_TRUE(SpawnPlayer({0, 0.5f, 0}));
    GameObject* spring = Engine::Instance().CreateObject("Spring");
    ctrl->SpringJump(spring->ref());
    ctrl->MobileMoveRight();
    // Both conditions are needed: falling rules out the launch, when the dog may still count as
    // grounded.
    FramesUntil([&] { return body->velocity().y < 0 && ctrl->isGrounded; }, 120);
    ctrl->MobileMoveStop();
    Frames(2);
    EXPECT_EQ(ctrl->platform(), platform);
    EXPECT_EQ(AnimState(), PlayerCtrl::k_StateStanding) << "the air pose ends on a platform";
}

class LandingDustTest : public PlayerContactTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LandingDustTest, LandingShowsDustUnlessEffectsAreOff) {
    Floor();
    GameObject* fx = Engine::Instance().CreateUnplacedObject("GFXCtrl", nullptr, nullptr);
    auto* gfx = fx->AddComponent<GFXCtrl>();
    auto dust = std::make_shared<Template>();
    ObjectPlan plan;
    plan.name = "Dust";
    dust->SetPlan(plan, "test");
    gfx->gfx.gfx_player_lands = dust;
    Engine::Instance().Place(*fx);
    ASSERT_TRUE(SpawnPlayer({0, 2, 0}));
    // Set while the dog is still in the air, two units up, so that it applies to the first
    // landing.
    ctrl->SFXOn = GetParam();
    int dustSeen = 0;
    for (int n = 0; n < 30; ++n) {
        Frames(1);
        // Looked for in every frame, since the dust may be gone again by the end.
        if (Engine::Instance().Find("Dust")) ++dustSeen;
    }
    EXPECT_TRUE(ctrl->isGrounded);
    EXPECT_EQ(dustSeen > 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SFXOn, LandingDustTest, ::testing::Bool(),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace fq
