// The simple mover: walking while the level runs, reversing on every collision but the player's.
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/SimpleMovement.h"

namespace fq {
namespace {

using test::RunFrames;

struct BumpCase {
    const char* tag;
    bool reverses;
};

// The TEST_F cases below share this fixture for its world helpers alone. GetParam() has a value
// only inside the TEST_P case, so they must not call it.
class SimpleMovementBumpTest : public test::EnemyWorld, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(SimpleMovementBumpTest, EveryCollisionButThePlayersReversesIt) {
    Level(GameState::Move);
    auto* beetle = MakeEnemy<SimpleMovement>("Beetle", {0, 1, 0}, [](SimpleMovement& m) { m.moveSpeed = 2; });
    GameObject* other = Toucher(GetParam().tag);
    // One frame before the contact lets the mover set its sprite: moving at +2 gives flipX true,
    // the state the turn is measured against.
    RunFrames(1);
    EXPECT_TRUE(beetle->GetComponent<SpriteRenderer>()->flipX);
    beetle->OnCollisionBegin(CollisionWith(other));
    // With "Ground" the speed goes from 2 to -2 and flipX from true to false; with "Player" both
    // keep their values.
    EXPECT_FLOAT_EQ(beetle->moveSpeed, GetParam().reverses ? -2.0f : 2.0f);
    EXPECT_EQ(beetle->GetComponent<SpriteRenderer>()->flipX, !GetParam().reverses);
}

// "Untagged" must reverse too, which pins the rule as "anything but the player" rather than a list
// of solid tags. The tags double as test names, so each must be unique and a valid name.
INSTANTIATE_TEST_SUITE_P(Tags, SimpleMovementBumpTest,
                         ::testing::Values(BumpCase{"Ground", true}, BumpCase{"Breakable", true},
                                           BumpCase{"Enemy", true}, BumpCase{"Untagged", true},
                                           BumpCase{"Player", false}),
                         test::NameCasesBy([](const BumpCase& c) { return c.tag; }));

TEST_F(SimpleMovementBumpTest, ItTurnsBetweenTwoWallsThroughThePhysics) {
    Level(GameState::Move);
    Box({0, -0.5f}, {20, 1});
    Box({-3.5f, 1}, {1, 2}, "Ground");
    Box({3.5f, 1}, {1, 2}, "Breakable");
    auto* beetle = MakeEnemy<SimpleMovement>("Beetle", {0, 0, 0}, [](SimpleMovement& m) { m.moveSpeed = 2; }, true);
    RunFrames(6);   // the landing on the floor is a collision too: one reversal
    // The count starts from the speed after landing, so the floor's own reversal is not taken for
    // a wall's.
    const float afterLanding = beetle->moveSpeed;
    float minX = 0, maxX = 0;
    int reversals = 0;
    float last = afterLanding;
    // By the walking test below, speed 3 covers about 1 unit in 10 frames, so speed 2 covers about
    // 10 in 150: enough for 3 to the first wall and 6 across to the second.
    for (int i = 0; i < 150; ++i) {
        RunFrames(1);
        minX = std::min(minX, beetle->transform().position().x);
        maxX = std::max(maxX, beetle->transform().position().x);
        // `last` follows the new speed, or every later frame would count the same turn again.
        if (beetle->moveSpeed != last) ++reversals, last = beetle->moveSpeed;
    }
    EXPECT_GE(reversals, 2);
    EXPECT_GT(minX, -3.1f);
    EXPECT_LT(maxX, 3.1f);
}

TEST_F(SimpleMovementBumpTest, WithSpeedZeroItNeverMovesNorTurns) {
    Level(GameState::Move);
    auto* beetle = MakeEnemy<SimpleMovement>("Beetle", {0, 1, 0}, [](SimpleMovement& m) {
        m.moveSpeed = 0;
        m.GetComponent<SpriteRenderer>()->flipX = true;
    });
    GameObject* wall = Toucher("Ground");
    RunFrames(1);
    beetle->OnCollisionBegin(CollisionWith(wall));
    RunFrames(5);
    // A negated zero still compares equal to 0, so flipX, set to true beforehand, is what would
    // show a turn.
    EXPECT_EQ(beetle->moveSpeed, 0);
    EXPECT_TRUE(beetle->GetComponent<SpriteRenderer>()->flipX);
    EXPECT_TRUE(NearlyEqual(beetle->transform().position(), Vector3(0, 1, 0)));
}

TEST_F(SimpleMovementBumpTest, ItHasNoContactDamageOfItsOwn) {
    GameCtrl* gc = Level(GameState::Move);
    auto* beetle = MakeEnemy<SimpleMovement>("Beetle", {0, 1, 0}, [](SimpleMovement& m) { m.moveSpeed = 1; });
    GameObject* player = Toucher("Player");
    RunFrames(1);
    beetle->OnCollisionBegin(CollisionWith(player));
    EXPECT_EQ(gc->currentState, GameState::Move);
    EXPECT_FALSE(Log::Contains("Damage the player for"));
}

TEST_F(SimpleMovementBumpTest, ItWalksOnlyWhileTheLevelRunsAndStandsStillOtherwise) {
    GameCtrl* gc = Level(GameState::Loading);
    auto* beetle = MakeEnemy<SimpleMovement>("Beetle", {0, 1, 0}, [](SimpleMovement& m) { m.moveSpeed = 3; });
    RunFrames(10);
    EXPECT_TRUE(NearlyEqual(beetle->transform().position(), Vector3(0, 1, 0)));
    gc->currentState = GameState::Move;
    RunFrames(10);
    // Nine or ten steps of about 0.1 give 0.9 to 1.0, both within the tolerance.
    EXPECT_NEAR(beetle->transform().position().x, 1.0f, 0.15f);   // the first frame only sets the speed
    EXPECT_EQ(beetle->currentState, EnemyState::walk);
    gc->currentState = GameState::Win;
    // Two frames let the stop take effect before the resting position is read.
    RunFrames(2);
    const float stopped = beetle->transform().position().x;
    RunFrames(30);
    EXPECT_FLOAT_EQ(beetle->transform().position().x, stopped);
}

} // namespace
} // namespace fq
