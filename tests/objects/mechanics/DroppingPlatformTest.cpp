// The dropping platform: the drop after the delay, the return after 5 s, one drop and one return
// per feet contact, and a fall through the physics.
#include <gtest/gtest.h>

#include "enemies/EnemyWorld.h"
#include "objects/DroppingPlatform.h"
#include "platform/core/Time.h"

namespace fq {
namespace {

using test::RunFrames;

class DroppingPlatformTest : public test::EnemyWorld {
protected:
    // The delay and the body are set before Place, so the platform enters the world fully set up.
    // The closing frame lets it run once before a test touches it.
    void SetUp() override {
        EnemyWorld::SetUp();
        GameObject* go = Engine::Instance().CreateUnplacedObject("DroppingPlatform", nullptr, nullptr);
        go->tag = "Platform";
        go->transform().SetPosition({3, 4, 0});
        body = go->AddComponent<Rigidbody2D>();
        body->bodyType = BodyType::Kinematic;
        go->AddComponent<BoxCollider2D>()->size = {2, 0.5f};
        platform = go->AddComponent<DroppingPlatform>();
        platform->droppingDelay = 0.5f;
        Engine::Instance().Place(*go);
        feet = Toucher("PlayerFeet");
        RunFrames(1);
    }
    /// Frames until `seconds` of game time have passed since `from`.
    void RunUntil(double from, double seconds) {
        while (Time::time() - from < seconds - 1e-6) RunFrames(1);
    }
    Rigidbody2D* body = nullptr;
    DroppingPlatform* platform = nullptr;
    GameObject* feet = nullptr;
};

struct TimingCase {
    // Seconds counted from the contact, not from the drop.
    double at;
    bool kinematic;
    bool atHome;
};

class DroppingPlatformTimingTest : public DroppingPlatformTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(DroppingPlatformTimingTest, RestsThenFallsAfterTheDelayAndIsBackFiveSecondsLater) {
    // Taken before the contact, so RunUntil measures from the touch itself. Later calls with the
    // same start give absolute times and do not add up.
    const double start = Time::time();
    platform->OnTriggerBegin(ColliderOf(feet));
    RunUntil(start, GetParam().at);
    EXPECT_EQ(body->isKinematic(), GetParam().kinematic) << "at " << GetParam().at;
    EXPECT_EQ(NearlyEqual(platform->transform().position(), Vector3(3, 4, 0)), GetParam().atHome) << "at " << GetParam().at;
}

// With a contact at 0, the drop comes at 0.5 s and the return 5 s after the drop, at 5.5 s. The
// pairs 0.4/0.6 and 5.4/5.6 bracket those two moments, and 8.0 shows that the platform stays home
// without a new contact.
INSTANTIATE_TEST_SUITE_P(Times, DroppingPlatformTimingTest,
                         ::testing::Values(TimingCase{0.4, true, true}, TimingCase{0.6, false, false},
                                           TimingCase{5.4, false, false}, TimingCase{5.6, true, true},
                                           TimingCase{8.0, true, true}),
                         test::NameCasesBy([](const TimingCase& c) { return "At" + test::NumberName(c.at) + "s"; }));

TEST_F(DroppingPlatformTest, OnlyTheFeetStartADrop) {
    // This local hides the fixture's body, which is why the platform's own body is read through
    // this-> below.
    GameObject* body = Toucher("Player");
    platform->OnTriggerBegin(ColliderOf(body));
    // One second at 30 frames a second, twice the drop delay, so a drop started by mistake would
    // show.
    RunFrames(30);
    EXPECT_TRUE(this->body->isKinematic());
}

TEST_F(DroppingPlatformTest, ASecondContactWhileFallingOnlyAddsAnotherReset) {
    const double start = Time::time();
    platform->OnTriggerBegin(ColliderOf(feet));
    // Timeline: contacts at 0 and 1.0, drop calls at 0.5 and 1.5, resets at 5.5 and 6.5. The
    // checks at 5.6 and 6.6 each fall just after one reset.
    RunUntil(start, 1.0);
    ASSERT_FALSE(body->isKinematic());
    platform->OnTriggerBegin(ColliderOf(feet));   // the feet catch up with the falling platform
    RunUntil(start, 5.6);
    EXPECT_TRUE(body->isKinematic());   // the first reset
    EXPECT_TRUE(platform->IsInvoking("ResetPos"));   // the second one, 5 s after the second drop call
    RunUntil(start, 6.6);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(platform->IsInvoking("ResetPos"));
    EXPECT_TRUE(NearlyEqual(platform->transform().position(), Vector3(3, 4, 0)));
}

TEST_F(DroppingPlatformTest, ResetStopsTheBody) {
    platform->StartDropping();
    RunFrames(20);
    // Proves that the body had picked up speed, otherwise the zero velocity after the reset would
    // mean nothing.
    EXPECT_LT(body->velocity().y, -1.0f);
    platform->ResetPos();
    RunFrames(1);
    EXPECT_TRUE(NearlyEqual(body->velocity(), Vector2(0, 0)));
    EXPECT_TRUE(NearlyEqual(platform->transform().position(), Vector3(3, 4, 0)));
}

} // namespace
} // namespace fq
