// Springs, slow-falling zones, knockback zones, crate fragments and timed removal.
#include <gtest/gtest.h>

#include "enemies/EnemyWorld.h"
#include "objects/DestroyWithDelay.h"
#include "objects/FragmentCtrl.h"
#include "objects/Knockback.h"
#include "objects/SlowFalling.h"
#include "objects/Spring.h"
#include "platform/content/Instantiate.h"
#include "player/PlayerCtrl.h"

namespace fq {
namespace {

using test::RunFrames;

// Dog() supplies a player whose velocity changes only when something sets it, and Zone() supplies
// a trigger area with the component under test. Tests either call a hook by hand on a zone that is
// not live, for one exact effect, or let overlapping colliders bring the hooks about through the
// physics.
class ZonesTest : public test::EnemyWorld {
protected:
    /// The dog from its level template, floating (no gravity) so its velocity stays as set.
    PlayerCtrl* Dog(Vector3 at = {0, 10, 0}) {
        // Fills the fixture's dog and body as well, which the tests read after the call.
        dog = Instantiate(*Template::Find("Player"), at);
        body = dog->GetComponent<Rigidbody2D>();
        body->gravityScale = 0;
        return dog->GetComponent<PlayerCtrl>();
    }
    /// A 2 x 2 trigger zone; not `live`, its collider is off, so only the hooks a test calls run.
    template <class T>
    T* Zone(const std::string& name, Vector3 at, bool live = true) {
        GameObject* go = Engine::Instance().CreateUnplacedObject(name, nullptr, nullptr);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {2, 2};
        // Switched before Place, so a zone that is not live never reports a contact of its own.
        box->SetEnabled(live);
        T* t = go->template AddComponent<T>();
        Engine::Instance().Place(*go);
        return t;
    }
    GameObject* dog = nullptr;
    Rigidbody2D* body = nullptr;
};

struct SpringCase {
    float degrees;
    // The velocity expected right after the contact.
    Vector2 launch;
};

class SpringLaunchTest : public ZonesTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(SpringLaunchTest, TheDogIsLaunchedAlongTheSpringsUpWithAnAirJump) {
    Level(GameState::Move);
    PlayerCtrl* ctrl = Dog();
    GameObject* go = Engine::Instance().CreateUnplacedObject("Spring", nullptr, nullptr);
    go->tag = "Spring";
    // Fifteen units below the dog, so the hook called further down is the one contact between
    // them.
    go->transform().SetPosition({0, -5, 0});
    go->transform().SetRotation(RotationZ(GetParam().degrees));
    go->AddComponent<BoxCollider2D>();
    auto* anim = go->AddComponent<Animator>();
    // Rest comes first, so finding Spring as the current state shows that the contact switched the
    // animation.
    anim->states = {AnimatorState{"Rest", nullptr, 1}, AnimatorState{"Spring", nullptr, 1}};
    auto* spring = go->AddComponent<Spring>();
    Engine::Instance().Place(*go);
    RunFrames(1);
    // Cleared so that the true seen below can only come from the spring.
    ctrl->canDoubleJump = false;
    spring->OnCollisionBegin(CollisionWith(dog));
    EXPECT_EQ(anim->CurrentState(), "Spring");
    EXPECT_TRUE(ctrl->canDoubleJump);
    EXPECT_TRUE(ctrl->isJumping);
    EXPECT_NEAR(body->velocity().x, GetParam().launch.x, 1e-3);
    EXPECT_NEAR(body->velocity().y, GetParam().launch.y, 1e-3);
}

// The launch is the spring's up direction times 12, that is 12 * (-sin, cos) of the angle. For 30
// degrees this gives (-6, 10.3923), and for 90 degrees the dog goes straight to the left at 12.
INSTANTIATE_TEST_SUITE_P(Angles, SpringLaunchTest,
                         ::testing::Values(SpringCase{0, {0, 12}}, SpringCase{90, {-12, 0}},
                                           SpringCase{-90, {12, 0}}, SpringCase{30, {-6, 10.3923f}}),
                         test::NameCasesBy([](const SpringCase& c) { return test::NumberName(c.degrees) + "Degrees"; }));

TEST_F(ZonesTest, ASpringIgnoresAnythingButThePlayer) {
    Level(GameState::Move);
    PlayerCtrl* ctrl = Dog();
    auto* spring = Zone<Spring>("Spring", {0, -5, 0});
    // A touch by something else must leave the dog alone too: neither its air jump nor its
    // velocity may change.
    GameObject* crate = Toucher("Breakable");
    RunFrames(1);
    spring->OnCollisionBegin(CollisionWith(crate));
    EXPECT_FALSE(ctrl->canDoubleJump);
    EXPECT_TRUE(NearlyEqual(body->velocity(), Vector2(0, 0)));
}

TEST_F(ZonesTest, RisingIntoASlowFallingZoneTurnsIntoASteadySinkWithoutAirJump) {
    Level(GameState::Move);
    PlayerCtrl* ctrl = Dog();
    auto* zone = Zone<SlowFalling>("Draft", {20, 20, 0}, false);
    RunFrames(1);
    // The zone has found the player after one frame, before any contact.
    EXPECT_EQ(zone->playerCtrl.Get(), ctrl);
    // Both parts start non-zero, so the check below shows that the sideways speed is cleared as
    // well as the rise being replaced by the sink.
    body->SetVelocity({3, 8});
    ctrl->canDoubleJump = true;
    zone->OnTriggerBegin(ColliderOf(dog));
    EXPECT_TRUE(zone->isFalling);
    EXPECT_TRUE(NearlyEqual(body->velocity(), Vector2(0, -SlowFalling::k_SinkSpeed)));
    EXPECT_TRUE(ctrl->isJumping);
    EXPECT_FALSE(ctrl->canDoubleJump);
    zone->OnTriggerEnd(ColliderOf(dog));
    EXPECT_FALSE(zone->isFalling);
    // Leaving ends the effect but must not switch the component off, or a later visit would do
    // nothing.
    EXPECT_TRUE(zone->enabled());
}

TEST_F(ZonesTest, TheSlowFallingZoneWorksThroughThePhysicsOnEveryVisit) {
    Level(GameState::Move);
    Dog({0, 2, 0});
    Zone<SlowFalling>("Draft", {0, 10, 0});
    // The second pass catches a zone that works once and then stays in its finished state.
    for (int visit = 0; visit < 2; ++visit) {
        // The zone reaches from 9 to 11 in y, so 9.2 puts the dog just inside its lower edge, and
        // the velocity of 8 sends it upwards.
        dog->transform().SetPosition({0, 9.2f, 0});
        body->SetVelocity({0, 8});
        RunFrames(4);
        // Set every physics step; the dog's own falling step adds a little in between.
        EXPECT_NEAR(body->velocity().y, -SlowFalling::k_SinkSpeed, 0.6f) << "visit " << visit;
        // Far above the zone. The two frames let the physics report the exit before the next visit
        // begins.
        dog->transform().SetPosition({0, 30, 0});
        RunFrames(2);
    }
}

// The push is scaled by the offset from the zone's centre. Here the offset is zero, so the
// velocity stays zero, while the damage and the stagger still apply.
TEST_F(ZonesTest, AnEnemyAtTheCentreOfAKnockbackIsNotPushedButIsKnocked) {
    Level(GameState::Move);
    auto* zone = Zone<Knockback>("Vent", {5, 5, 0});
    zone->damage = 1;
    auto* enemy = MakeEnemy<Enemy>("Critter", {5, 5, 0}, [](Enemy& e) { e.maxHealth = Health(3); });
    RunFrames(1);   // the enemy's box overlaps the zone from the first step on
    EXPECT_EQ(enemy->currentState, EnemyState::stagger);
    // 3 health less 1 damage: the overlap costs health once.
    EXPECT_FLOAT_EQ(enemy->health, 2);
    EXPECT_TRUE(NearlyEqual(enemy->GetComponent<Rigidbody2D>()->velocity(), Vector2(0, 0)));
    // Eight frames in all, about 0.27 s, after which the stagger has to be over.
    RunFrames(7);
    EXPECT_EQ(enemy->currentState, EnemyState::idle);
}

TEST_F(ZonesTest, TheKnockbackPushGrowsWithTheDistanceFromTheCentre) {
    Level(GameState::Move);
    auto* zone = Zone<Knockback>("Vent", {5, 5, 0}, false);
    // The enemy is at (6, 7) and the zone at (5, 5), so the offset (1, 2) times a thrust of 2
    // gives the push (2, 4).
    zone->thrust = 2;
    auto* enemy = MakeEnemy<Enemy>("Critter", {6, 7, 0}, [](Enemy& e) { e.maxHealth = Health(3); });
    RunFrames(1);
    zone->OnTriggerBegin(*enemy->GetComponent<Collider2D>());
    const float mass = enemy->GetComponent<Rigidbody2D>()->mass;
    // Velocity times mass gives back the impulse, so the check holds whatever mass the enemy has.
    EXPECT_TRUE(NearlyEqual(enemy->GetComponent<Rigidbody2D>()->velocity() * mass, Vector2(2, 4)));
    EXPECT_FLOAT_EQ(enemy->health, 3);   // damage 0 by default
}

TEST_F(ZonesTest, AKnockbackWithTheEnemysHealthAsDamageKillsAndScores) {
    Level(GameState::Move);
    auto* zone = Zone<Knockback>("Vent", {5, 5, 0});
    zone->damage = 1;
    auto* enemy = MakeEnemy<Enemy>("Critter", {5, 6, 0});
    RunFrames(1);
    EXPECT_EQ(enemy->currentState, EnemyState::dead);
    EXPECT_EQ(Data().score, 20);
    // An enemy that is already dead must not be killed again: the score stays at 20 instead of
    // reaching 40.
    zone->OnTriggerBegin(*enemy->GetComponent<Collider2D>());   // a second zone in the same step
    EXPECT_EQ(enemy->currentState, EnemyState::dead);
    EXPECT_EQ(Data().score, 20);
}

struct PlayerPushCase {
    GameState level;
    // True if the zone is expected to act on the player in this state.
    bool pushed;
};

class KnockbackPlayerTest : public ZonesTest, public ::testing::WithParamInterface<PlayerPushCase> {};

TEST_P(KnockbackPlayerTest, ThePlayerIsPoppedUpWithoutHarmOnlyWhilePlaying) {
    GameCtrl* gc = Level(GetParam().level);
    Dog({5, 6, 0});
    auto* zone = Zone<Knockback>("Vent", {5, 5, 0}, false);
    // The dog is one unit above the centre, so the offset (0, 1) times 4 gives an upward speed of
    // 4.
    zone->thrust = 4;
    RunFrames(1);
    // Set again after the frame, so the hook sees the state of this case whatever the frame did to
    // it.
    gc->currentState = GetParam().level;
    const int health = Data().health;
    zone->OnTriggerBegin(ColliderOf(dog));
    // For the case that starts in Hurt this value is the same with or without a push; there the
    // velocity check below tells the two apart.
    EXPECT_EQ(gc->currentState, GetParam().pushed ? GameState::Hurt : GetParam().level);
    EXPECT_NEAR(body->velocity().y, GetParam().pushed ? 4.0f : 0.0f, 1e-3);
    EXPECT_EQ(Data().health, health);
}

// Move is the one state here in which the player is pushed. Hurt is included so that a player who
// is already hurt is not thrown again.
INSTANTIATE_TEST_SUITE_P(States, KnockbackPlayerTest,
                         ::testing::Values(PlayerPushCase{GameState::Move, true}, PlayerPushCase{GameState::Hurt, false},
                                           PlayerPushCase{GameState::Loading, false},
                                           PlayerPushCase{GameState::Win, false}, PlayerPushCase{GameState::Dead, false}),
                         test::NameCasesBy([](const PlayerPushCase& c) { return EnumName(c.level); }));

TEST_F(ZonesTest, AKnockbackIgnoresOtherTagsAndObjectsWithoutABody) {
    Level(GameState::Move);
    auto* zone = Zone<Knockback>("Vent", {5, 5, 0}, false);
    GameObject* crate = Toucher("Breakable");
    // Has the tag the zone acts on but no Rigidbody2D, so the hook must return before it uses a
    // body.
    GameObject* bodiless = Toucher("Enemy");
    RunFrames(1);
    zone->OnTriggerBegin(ColliderOf(crate));
    zone->OnTriggerBegin(ColliderOf(bodiless));
    EXPECT_EQ(level->currentState, GameState::Move);
}

TEST_F(ZonesTest, AFragmentJumpsOnceAndIsRemovedAfterItsTime) {
    GameObject* go = Engine::Instance().CreateUnplacedObject("Fragment", nullptr, nullptr);
    go->transform().SetPosition({0, 5, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    // Without gravity a change of velocity can come only from a push, which the comparison further
    // down relies on.
    rb->gravityScale = 0;
    auto* f = go->AddComponent<FragmentCtrl>();
    f->jumpForce = {-50, 100, 7};
    f->destroyAfter = 0.5f;
    Engine::Instance().Place(*go);
    RunFrames(3);
    // The test stops here if the fragment is gone, because rb points into it and is read next.
    ASSERT_EQ(Named("Fragment").size(), 1u);
    EXPECT_LT(rb->velocity().x, 0);
    EXPECT_GT(rb->velocity().y, 0);
    const Vector2 v = rb->velocity();
    RunFrames(3);
    EXPECT_TRUE(NearlyEqual(rb->velocity(), v));   // one push, not a steady force
    // 18 frames in all, or 0.6 s, which is past the 0.5 s set above. From here on rb must not be
    // used.
    RunFrames(12);
    EXPECT_TRUE(Named("Fragment").empty());
}

TEST_F(ZonesTest, DestroyWithDelayRemovesItsObjectAfterTheDelay) {
    GameObject* go = Engine::Instance().CreateUnplacedObject("Fish", nullptr, nullptr);
    go->AddComponent<DestroyWithDelay>()->delay = 1;
    Engine::Instance().Place(*go);
    // 27 frames are 0.9 s, just short of the delay of 1 s; the 5 that follow make about 1.07 s.
    RunFrames(27);
    EXPECT_EQ(Named("Fish").size(), 1u);
    RunFrames(5);
    EXPECT_TRUE(Named("Fish").empty());
}

} // namespace
} // namespace fq
