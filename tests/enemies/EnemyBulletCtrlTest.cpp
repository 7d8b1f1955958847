// The enemy bullet: its velocity from direction and speed (none for a zero direction), its
// lifetime, its contacts, and the player's side: hurt by the bullet's damage, never while the
// level is loading, finished or behind a panel, nor while blinking.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "player/PlayerWorld.h"
#include "enemies/Arrow.h"
#include "EnemyWorld.h"
#include "enemies/EnemyBulletCtrl.h"
#include "enemies/TemplateChecks.h"
#include "platform/content/Instantiate.h"

namespace fq {
namespace {

using test::RunFrames;

// Tests of a bullet without a real player. Each test sets the level state first, then places a
// bullet and steps frames of 1/30 s by hand, so every duration below can be read as a frame count.
class EnemyBulletTest : public test::EnemyWorld {
protected:
    // The object is created unplaced and enters the level only at Place, when tag, layer, body,
    // collider and the bullet's own fields are all set. Placing it earlier would let the bullet
    // start with default values.
    EnemyBulletCtrl* Bullet(Vector3 at, Vector2 direction, float speed, float lifetime = 5) {
        GameObject* go = Engine::Instance().CreateUnplacedObject("Bullet", nullptr, nullptr);
        go->tag = "EnemyBullet";
        go->layer = Layers::NameToLayer("EnemyBullet");
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<Rigidbody2D>();
        // Without this, gravity would pull on the body during the test frames and the exact check
        // of the y velocity would fail.
        body->gravityScale = 0;
        body->collisionDetection = CollisionDetection::Continuous;
        go->AddComponent<CircleCollider2D>()->radius = 0.2f;
        auto* b = go->AddComponent<EnemyBulletCtrl>();
        b->velocity = direction;
        b->speed = speed;
        b->lifetime = lifetime;
        Engine::Instance().Place(*go);
        return b;
    }
};

// The direction may have any length; the expected velocity is the direction divided by its length,
// times the speed. {3, 4} has length 5, so at speed 10 it gives {6, 8}, and {-30, 0} at speed 4
// gives {-4, 0}.
struct VelocityCase {
    const char* name;
    Vector2 direction;
    float speed;
    Vector2 expected;
};

class BulletVelocityTest : public EnemyBulletTest, public ::testing::WithParamInterface<VelocityCase> {};

TEST_P(BulletVelocityTest, OnlyTheDirectionCountsAndNoneGivesNoMotion) {
    Level(GameState::Move);
    EnemyBulletCtrl* b = Bullet({0, 50, 0}, GetParam().direction, GetParam().speed);
    RunFrames(2);
    const Vector2 v = b->GetComponent<Rigidbody2D>()->velocity();
    // Dividing a zero direction by its length gives NaN. This check names that failure directly,
    // before the comparisons with the expected values.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    EXPECT_NEAR(v.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(v.y, GetParam().expected.y, 1e-4f);
}

// In the NotANumber case one bad component is enough to drop the whole direction: y is 1, yet the
// bullet must not move on either axis.
INSTANTIATE_TEST_SUITE_P(Cases, BulletVelocityTest,
                         ::testing::Values(VelocityCase{"ThreeFourAtTen", {3, 4}, 10, {6, 8}},
                                           VelocityCase{"LongDirection", {-30, 0}, 4, {-4, 0}},
                                           VelocityCase{"ZeroDirection", {0, 0}, 10, {0, 0}},
                                           VelocityCase{"ArrowSpeedZero", {0, 0}, 0, {0, 0}},
                                           VelocityCase{"NotANumber", {NAN, 1}, 10, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyBulletTest, ItRemovesItselfWhenItsLifetimeIsOver) {
    Level(GameState::Move);
    // Held as a Ref because the bullet destroys itself during the test. The Ref then tests false,
    // where a raw pointer would dangle.
    Ref<GameObject> go = Bullet({0, 50, 0}, {1, 0}, 1, 1.0f)->gameObject().ref();
    // 28 frames are 0.93 s, just short of the 1 s lifetime. The four frames after them bring the
    // total to 32, or 1.07 s, so the removal is pinned to a narrow window around the 30th frame.
    RunFrames(28);
    EXPECT_TRUE(go);
    RunFrames(4);
    EXPECT_FALSE(go);
}

// One contact with an object of the given tag. A null line means that the log isn't checked, not
// that it must be empty.
struct ContactCase {
    const char* name;
    const char* tag;
    GameState state;
    bool invincible;
    bool removed;
    const char* line;
};

class BulletContactTest : public EnemyBulletTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(BulletContactTest, ThePlayerAPlayerBulletOrTheGroundRemoveIt) {
    const ContactCase& c = GetParam();
    GameCtrl* level = Level(c.state);
    level->invincible = c.invincible;
    EnemyBulletCtrl* b = Bullet({0, 50, 0}, {1, 0}, 1);
    RunFrames(1);
    // Set again after the frame, so that the contact is judged in the state of the case whatever
    // that frame did to the level.
    level->currentState = c.state;
    // The handler is called directly, so the result depends on the tag and the level alone and not
    // on the physics bringing two bodies together.
    b->OnCollisionBegin(CollisionWith(Toucher(c.tag)));
    // Removal is only requested here. The object still exists until a later frame, which is why
    // the bullet can be read after its contact.
    EXPECT_EQ(b->gameObject().IsDestroyRequested(), c.removed);
    if (c.line) {
        EXPECT_EQ(Log::Count(c.line), 1u);
    }
}

// A player's bullet is ignored only when the level is loading and the player is invincible as
// well. Either one alone still removes the enemy bullet and logs the line, as the two cases before
// the combined one show.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulletContactTest,
    ::testing::Values(ContactCase{"Player", "Player", GameState::Move, false, true, "Bullet hit player?"},
                      ContactCase{"PlayerBullet", "PlayerBullet", GameState::Move, false, true, "Bullet hit player bullet"},
                      ContactCase{"PlayerBulletWhileBlinking", "PlayerBullet", GameState::Move, true, true, "Bullet hit player bullet"},
                      ContactCase{"PlayerBulletDuringTheCountdownOnly", "PlayerBullet", GameState::Loading, false, true, "Bullet hit player bullet"},
                      ContactCase{"PlayerBulletLoadingAndInvincible", "PlayerBullet", GameState::Loading, true, false, nullptr},
                      ContactCase{"Ground", "Ground", GameState::Move, false, true, nullptr},
                      ContactCase{"Enemy", "Enemy", GameState::Move, false, false, nullptr},
                      ContactCase{"Crate", "Breakable", GameState::Move, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

/// The real dog and the game's arrow and a bullet flying into it.
class ProjectileOnPlayerTest : public test::PlayerWorld {
protected:
    // The floor has to exist before the dog is spawned onto it, and the dog must be at rest before
    // a shot is aimed at its height. Health 3 survives both kinds of shot: an arrow leaves 2, the
    // bullet below leaves 1.
    void SetUp() override {
        PlayerWorld::SetUp();
        Data().health = 3;
        Floor();
        SpawnPlayer({0, 0, 0});
        Settle();
    }
    /// A bullet (speed 6 from the right) or an arrow (shot to the left) a little right of the dog.
    void Fire(bool arrow) {
        if (arrow) {
            GameObject* copy = Instantiate(*Template::Find("Arrow"), {1.6f, 0.3f, 0});
            copy->GetComponent<Arrow>()->right = false;
            copy->GetComponent<Arrow>()->v = {5, 0, 0};
            copy->GetComponent<Arrow>()->a = {0, 0, 0};
            shot = copy->ref();
            return;
        }
        GameObject* go = Engine::Instance().CreateUnplacedObject("Bullet", nullptr, nullptr);
        go->tag = "EnemyBullet";
        go->transform().SetPosition({1.6f, 0.4f, 0});
        go->AddComponent<Rigidbody2D>()->gravityScale = 0;
        go->AddComponent<CircleCollider2D>()->radius = 0.2f;
        auto* b = go->AddComponent<EnemyBulletCtrl>();
        b->velocity = {-1, 0};
        b->speed = 6;
        b->lifetime = 5;
        // Two rather than one, so that a hit which took a fixed single heart would show up as 2
        // health left instead of 1.
        b->damage = 2;
        Engine::Instance().Place(*go);
        shot = go->ref();
    }
    // The projectile last fired. Being a Ref, it can still be asked after the hit whether the
    // object is gone.
    Ref<GameObject> shot;
};

// The health starts at 3 in each case, so a healthAfter of 3 means that the hit cost nothing.
struct StateCase {
    const char* name;
    bool arrow;
    GameState state;
    bool invincible;
    int healthAfter;
};

class ProjectileStateTest : public ProjectileOnPlayerTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ProjectileStateTest, ItHurtsByItsDamageOnlyWhileTheLevelRunsAndIsGoneAfterTheHit) {
    const StateCase& c = GetParam();
    GameCtrl* level = LevelController(c.state);
    level->invincible = c.invincible;
    Fire(c.arrow);
    // 20 frames are 0.67 s. At 6 units a second the bullet can cover 4 units in that time, well
    // over the 1.6 between it and the dog.
    Frames(20);
    // Checked in each case, also where no health is lost: a dog that can't be hurt still uses up
    // the shot.
    EXPECT_FALSE(shot) << "removed by the hit";
    EXPECT_EQ(Data().health, c.healthAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectileStateTest,
                         ::testing::Values(StateCase{"ArrowInMove", true, GameState::Move, false, 2},
                                           StateCase{"BulletInMoveByItsDamage", false, GameState::Move, false, 1},
                                           StateCase{"ArrowDuringLoading", true, GameState::Loading, false, 3},
                                           StateCase{"BulletDuringLoading", false, GameState::Loading, false, 3},
                                           StateCase{"ArrowAfterTheFinish", true, GameState::Win, false, 3},
                                           StateCase{"BulletAfterTheFinish", false, GameState::Win, false, 3},
                                           StateCase{"ArrowWhileBlinking", true, GameState::Move, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectileOnPlayerTest, BehindTheGameOverPanelNothingHurts) {
    // An open panel sets the level to Loading; the clock of a paused level stands still.
    GameCtrl* level = LevelController(GameState::Move);
    // The state stays Move, in which this bullet would cost two hearts. It is the pause alone that
    // has to keep the shot away from the dog.
    level->isPaused = true;
    Fire(false);
    Frames(20);
    EXPECT_TRUE(shot) << "frozen in the air";
    EXPECT_EQ(Data().health, 3);
}

TEST_F(ProjectileOnPlayerTest, TheGamesBossBulletFliesStraightLeftAndCostsTheDogOneHeart) {
    const std::shared_ptr<Template> bullet = Template::Find("BossBullet");
    ASSERT_TRUE(bullet);
    // Empties the log first, so that a "Level check" line found below can only come from the
    // template check.
    Log::ClearCapture();
    EXPECT_TRUE(template_checks::ProjectileTemplateUsable(*bullet, "the test"));
    EXPECT_FALSE(Log::Contains("Level check"));
    LevelController(GameState::Move);
    GameObject* copy = Instantiate(*bullet, {4, 0.45f, 0});
    shot = copy->ref();
    // Five frames at 6 units a second are one unit: the bullet is near x 3, still clear of the
    // dog. The 25 frames further down allow 5 more units, enough to reach it.
    Frames(5);
    // Must stop the test on failure, because the raw pointer to the copy is used right after it.
    ASSERT_TRUE(shot);
    EXPECT_NEAR(copy->GetComponent<Rigidbody2D>()->velocity().x, -6, 1e-4);
    EXPECT_NEAR(copy->transform().position().y, 0.45f, 1e-3) << "no gravity";
    Frames(25);
    EXPECT_FALSE(shot) << "gone on the dog";
    EXPECT_EQ(Data().health, 2);
}

} // namespace
} // namespace fq
