// The patrolling enemy: its starting facing, turning at the bounds with a pause, one-sided
// routes, multi-sprite facing, frozen states, enabling mid-turn and reversed bounds.
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/EnemyPatrol.h"

namespace fq {
namespace {

using test::RunFrames;

// Builds patrolling enemies whose bounds are marker objects in the level. A moveSpeed of 0 is how
// these tests recognise a turn in progress; the sign of any other value is the walking direction.
class EnemyPatrolTest : public test::EnemyWorld {
protected:
    /// A critter without gravity at x, with bounds where given (NaN: none) and a fixed pause.
    EnemyPatrol* Critter(float x, float speed, float left, float right, float pause = 0.5f, bool multi = false) {
        // A NaN leaves the marker uncreated and the enemy's bound unset, which is how one-sided
        // routes are made.
        GameObject* l = std::isnan(left) ? nullptr : Marker("Left", {left, 1, 0});
        GameObject* r = std::isnan(right) ? nullptr : Marker("Right", {right, 1, 0});
        return MakeEnemy<EnemyPatrol>("Critter", {x, 1, 0}, [&](EnemyPatrol& e) {
            e.moveSpeed = speed;
            // With both ends equal the wait has only one possible length, so the tests can count
            // its frames.
            e.minDelay = pause;
            e.maxDelay = pause;
            if (l) e.leftBound = l->ref();
            if (r) e.rightBound = r->ref();
            if (multi) {
                reference = Marker("Reference", {0, 0, 0});
                // A scale other than 1 shows whether the enemy takes over the reference's size or
                // merely flips the sign of its own scale.
                reference->transform().SetLocalScale({2, 2, 1});
                e.multiSprite = true;
                e.parentObject = reference->ref();
            }
        });
    }
    // The sprite is drawn looking left, so a flipped one looks right. This holds for single-sprite
    // enemies; with multiSprite the sign of the x scale tells the facing.
    static bool FacesRight(EnemyPatrol* e) { return e->GetComponent<SpriteRenderer>()->flipX; }
    static bool Idle(EnemyPatrol* e) { return e->GetComponent<Animator>()->GetBool("isIdle"); }
    static constexpr float k_None = std::numeric_limits<float>::quiet_NaN();
    GameObject* reference = nullptr;
};

struct StartCase {
    float speed;
    bool flipBefore;
    bool flipAfter;
};

class PatrolStartTest : public EnemyPatrolTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(PatrolStartTest, TheSignOfTheSpeedSetsTheStartingFacing) {
    Level(GameState::Loading);
    auto* e = MakeEnemy<EnemyPatrol>("Critter", {0, 1, 0}, [&](EnemyPatrol& p) {
        p.moveSpeed = GetParam().speed;
        p.GetComponent<SpriteRenderer>()->flipX = GetParam().flipBefore;
    });
    RunFrames(1);
    EXPECT_EQ(FacesRight(e), GetParam().flipAfter);
}

// The two moving cases begin with the wrong flip, so a start that left the sprite alone would
// fail. A speed of 0 has no direction and must keep whichever flip was there.
INSTANTIATE_TEST_SUITE_P(Speeds, PatrolStartTest,
                         ::testing::Values(StartCase{1.5f, false, true}, StartCase{-1.5f, true, false},
                                           StartCase{0, true, true}, StartCase{0, false, false}),
                         test::NameCasesBy([](const StartCase& c) {
                             return "Speed" + test::NumberName(c.speed) + (c.flipBefore ? "FlippedBefore" : "");
                         }));

TEST_F(EnemyPatrolTest, AtTheLeftBoundItStopsIdlesWaitsThenFacesRightAndWalksBack) {
    Level(GameState::Move);
    auto* e = Critter(6, -1.5f, 5, 9);
    RunFrames(1);
    EXPECT_FALSE(FacesRight(e));
    EXPECT_NEAR(e->GetComponent<Rigidbody2D>()->velocity().x, -1.5f, 1e-4);
    int frames = 0;
    // From x 6 to the bound at 5 is one unit, about 20 frames at 1.5 units a second. The limit of
    // 90 only keeps a broken patrol from looping forever.
    while (e->moveSpeed != 0 && frames < 90) {
        RunFrames(1);
        ++frames;
    }
    ASSERT_EQ(e->moveSpeed, 0) << "never reached the left bound";
    // Only an upper limit: one frame covers 0.05 units, so the enemy may come to rest slightly
    // past the bound.
    EXPECT_LE(e->transform().position().x, 5.0f + 0.1f);
    EXPECT_TRUE(Idle(e));
    RunFrames(12);   // 0.4 s of the 0.5 s pause
    EXPECT_EQ(e->moveSpeed, 0);
    EXPECT_FALSE(FacesRight(e));
    // Together with the 12 frames before, 16 frames or 0.53 s have passed since the stop, just
    // over the pause of 0.5 s.
    RunFrames(4);
    EXPECT_FLOAT_EQ(e->moveSpeed, 1.5f);
    EXPECT_TRUE(FacesRight(e));
    EXPECT_FALSE(Idle(e));
    RunFrames(2);
    EXPECT_NEAR(e->GetComponent<Rigidbody2D>()->velocity().x, 1.5f, 1e-4);
}

TEST_F(EnemyPatrolTest, ExactlyAtTheBoundCountsAsReachingIt) {
    Level(GameState::Move);
    auto* e = Critter(9, 1.5f, 5, 9);
    e->GetComponent<Rigidbody2D>()->simulated = false;   // stays exactly on the bound
    RunFrames(1);
    // Reaching has to include equality. Held at exactly 9, an enemy tested with a strict
    // comparison would never begin its turn.
    EXPECT_EQ(e->moveSpeed, 0);
    EXPECT_TRUE(Idle(e));
}

TEST_F(EnemyPatrolTest, WithOnlyARightBoundItTurnsThereAndWalksLeftForever) {
    Level(GameState::Move);
    auto* e = Critter(8.5f, 1.5f, k_None, 9, 0.1f);
    // Half a unit at 1.5 a second takes 10 frames and the pause another 3, so the turn is over
    // well within these 30.
    RunFrames(30);
    EXPECT_FLOAT_EQ(e->moveSpeed, -1.5f);
    RunFrames(150);   // 5 s: 7.5 tiles to the left, no turn anywhere
    EXPECT_FLOAT_EQ(e->moveSpeed, -1.5f);
    EXPECT_LT(e->transform().position().x, 2.0f);
}

TEST_F(EnemyPatrolTest, AMultiSpriteEnemyMirrorsTheReferenceScaleWhenHeadingLeft) {
    Level(GameState::Move);
    auto* e = Critter(7, -2, 5, 9, 0.1f, true);
    RunFrames(1);
    EXPECT_TRUE(NearlyEqual(e->transform().localScale(), Vector3(-2, 2, 1)));
    // Only a new speed other than 0 counts as a turn. The zero during each pause is skipped, and
    // the last walking speed is kept for comparison.
    int turns = 0;
    float last = e->moveSpeed;
    // The third turn comes after about 5.3 s: one second to the left bound, two crossings of two
    // seconds each, and three short pauses. 400 frames are over 13 s.
    for (int i = 0; i < 400 && turns < 3; ++i) {
        RunFrames(1);
        if (e->moveSpeed != 0 && e->moveSpeed != last) {
            ++turns;
            last = e->moveSpeed;
            const Vector3 expected = e->moveSpeed > 0 ? Vector3(2, 2, 1) : Vector3(-2, 2, 1);
            EXPECT_TRUE(NearlyEqual(e->transform().localScale(), expected)) << "after turn " << turns;
        }
    }
    EXPECT_EQ(turns, 3);
}

class PatrolFrozenTest : public EnemyPatrolTest, public ::testing::WithParamInterface<GameState> {};

TEST_P(PatrolFrozenTest, OutsideMoveAndHurtItStandsStillWithItsAnimationFrozen) {
    GameCtrl* gc = Level(GameState::Move);
    auto* e = Critter(7, -1.5f, 5, 9);
    RunFrames(3);
    gc->currentState = GetParam();
    // Two frames let the enemy come to rest before its position is recorded.
    RunFrames(2);
    const Vector3 stopped = e->transform().position();
    RunFrames(30);
    EXPECT_TRUE(NearlyEqual(e->transform().position(), stopped));
    // Still far from the left bound at 5, so it was the level state that stopped the enemy and not
    // a turn.
    EXPECT_GT(stopped.x, 6.0f);
    EXPECT_EQ(e->GetComponent<Animator>()->speed, 0);
    // Hurt counts as a running level for enemies: the animation must go on and the enemy must be
    // walking again within one frame.
    gc->currentState = GameState::Hurt;
    RunFrames(1);
    EXPECT_EQ(e->GetComponent<Animator>()->speed, 1);
    EXPECT_EQ(e->currentState, EnemyState::walk);
}

INSTANTIATE_TEST_SUITE_P(States, PatrolFrozenTest,
                         ::testing::Values(GameState::Pause, GameState::Loading, GameState::Win, GameState::Idle,
                                           GameState::Dead),
                         test::NameCasesBy([](GameState s) { return EnumName(s); }));

TEST_F(EnemyPatrolTest, EnabledAgainMidTurnItWalksOnWithItsSpeed) {
    Level(GameState::Move);
    auto* e = Critter(5, -1.5f, 5, 9, 1.0f);
    RunFrames(2);
    // The enemy starts on its left bound, so it is already waiting there with its speed set to 0.
    ASSERT_EQ(e->moveSpeed, 0);
    e->gameObject().SetActive(false);
    e->gameObject().SetActive(true);
    // The walking speed has to be remembered across the pause. If enabling kept the 0 of the
    // interrupted turn, nothing would ever set the enemy moving again.
    EXPECT_FLOAT_EQ(e->moveSpeed, -1.5f);
    EXPECT_FALSE(Idle(e));
    // Back home at its bound, it begins a fresh turn there, which ends as usual.
    RunFrames(45);
    // 45 frames are 1.5 s, more than the fresh pause of 1 s.
    EXPECT_FLOAT_EQ(e->moveSpeed, 1.5f);
}

TEST_F(EnemyPatrolTest, ReversedBoundsAreLoggedOnceAndNeverTurnTheEnemy) {
    Level(GameState::Move);
    // Between swapped bounds the enemy is past both at once: x 7 is left of leftBound 9 and right
    // of rightBound 5. Obeying them would make it turn without end.
    auto* e = Critter(7, -1.5f, 9, 5);
    RunFrames(60);
    EXPECT_EQ(Log::Count("EnemyPatrol Critter: leftBound x 9"), 1u);
    EXPECT_FLOAT_EQ(e->moveSpeed, -1.5f);
    // In 2 s at 1.5 units a second it walks from 7 to about 4, straight through the marker at 5.
    EXPECT_LT(e->transform().position().x, 5.0f);
}

} // namespace
} // namespace fq
