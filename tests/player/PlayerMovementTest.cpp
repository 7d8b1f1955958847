// Running, jumping, the air jump, springs, shaped gravity and the level-state gates of the player,
// checked against the movement limits the levels are built for.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {
namespace {

using test::PlayerWorld;

// Drives the spawned dog through key input or direct button calls, steps whole frames, then reads
// back speed, position, flags and animator state. SetUp leaves the dog at rest on flat ground, so
// a test starts from a grounded take-off unless it sets the flag or speed itself. Button calls act
// on the controller at once when they jump, while running, gravity shaping and the ground test
// need a frame to show. The parameterized fixtures below reuse this start for jump heights and for
// level states.
class PlayerMovementTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Floor();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use ctrl and
        // body without null checks.
        ASSERT_TRUE(SpawnPlayer({0, 0, 0}));
        Settle();
        ASSERT_TRUE(ctrl->isGrounded);
    }

    /// Highest rise of the feet above the take-off height until the dog is back on the ground.
    float Peak(const std::function<void()>& atApex = {}) {
        // The rise is measured from the feet at the call, so a button jump must be made before
        // Peak and no frame may run in between. A key jump only happens inside the first frame
        // here.
        const float start = Feet().y;
        float peak = 0;
        bool apexDone = false;
        for (int n = 0; n < 200; ++n) {
            Frames(1);
            peak = std::max(peak, Feet().y - start);
            // The callback runs once, at the first frame end where the dog no longer rises. The
            // speed is read again for the landing check below, so an air jump made here keeps the
            // loop going.
            if (!apexDone && atApex && body->velocity().y <= 0) {
                apexDone = true;
                atApex();
            }
            // The ground flag alone can't tell a landing from a take-off, so the first frames are
            // skipped and the dog must also not be rising. Without a landing the loop gives up
            // after 200 frames.
            if (n > 3 && ctrl->isGrounded && body->velocity().y <= 0) break;
        }
        return peak;
    }
};

// The expected rises follow from v² / 2g with a take-off speed of 8. Touch rises against twice
// gravity: 64 / (2 × 2 × 9.81) is about 1.63. A held key rises against normal gravity: 64 / (2 ×
// 9.81) is about 3.26. A second jump at the apex doubles either one.
struct JumpCase {
    const char* name;
    bool holdJumpKey;
    bool airJumpAtApex;
    float rise;
    float tolerance;
};

class JumpHeightTest : public PlayerMovementTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpHeightTest, RisesAsHighAsTheLevelsAreBuiltFor) {
    const JumpCase& c = GetParam();
    if (c.holdJumpKey) Input::SetKey("space", true);   // the key's press is this frame's jump
    else ctrl->MobileJump();
    const float peak = Peak([&] {
        if (!c.airJumpAtApex) return;
        if (c.holdJumpKey) {
            // The key is still held from the first jump, so it must go up before it can count as a
            // new press. It then stays down, which gives the second rise normal gravity too.
            Input::SetKey("space", false);
            Input::SetKey("space", true);
        } else {
            ctrl->MobileJump();
        }
    });
    Input::SetKey("space", false);
    EXPECT_NEAR(peak, c.rise, c.tolerance) << c.name;
}

// The level plan's limits: single 1.6 and double 3.2 with touch; holding Jump on a keyboard about twice that.
INSTANTIATE_TEST_SUITE_P(Limits, JumpHeightTest,
                         ::testing::Values(JumpCase{"touch single", false, false, 1.63f, 0.1f},
                                           JumpCase{"touch double", false, true, 3.26f, 0.15f},
                                           JumpCase{"keyboard single", true, false, 3.26f, 0.2f},
                                           JumpCase{"keyboard double", true, true, 6.5f, 0.35f}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "touch single" becomes "touch_single".
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST_F(PlayerMovementTest, ARunningSingleJumpClearsAboutThreeTiles) {
    ctrl->MobileMoveRight();
    Frames(10);
    // Ten frames on the ground bring the dog to full speed first. The jump then lasts about 0.41 s
    // up and 0.37 s down, and 0.78 s at speed 4 gives about 3.1 units.
    const float takeOff = Feet().x;
    ctrl->MobileJump();
    FramesUntil([&] { return ctrl->isGrounded && body->velocity().y <= 0; });
    EXPECT_NEAR(Feet().x - takeOff, 3.0f, 0.35f);
}

TEST_F(PlayerMovementTest, RunsAtMoveSpeedAndStopsWhenNothingIsHeld) {
    ctrl->MobileMoveRight();
    // Thirty frames are one second, so the distance should equal the speed of 4, and the 0.2
    // allows for the start.
    Frames(30);
    EXPECT_NEAR(body->velocity().x, 4.0f, 1e-4f);
    EXPECT_NEAR(Feet().x, 4.0f, 0.2f);
    EXPECT_TRUE(ctrl->isGrounded);
    ctrl->MobileMoveStop();
    Frames(1);
    EXPECT_EQ(body->velocity().x, 0.0f);
}

TEST_F(PlayerMovementTest, WithoutInputTheDogStopsButKeepsItsVerticalSpeed) {
    body->SetVelocity({3, 6});
    // The flag is cleared by hand to match the upward speed. One frame of doubled gravity takes
    // about 0.65 off the 6, so a result above 4 shows that only the sideways speed was dropped.
    ctrl->isGrounded = false;
    Frames(1);
    EXPECT_EQ(body->velocity().x, 0.0f);
    EXPECT_GT(body->velocity().y, 4.0f);
}

TEST_F(PlayerMovementTest, BothButtonsHeldRunRight) {
    ctrl->MobileMoveLeft();
    ctrl->MobileMoveRight();
    Frames(5);
    EXPECT_GT(body->velocity().x, 0.0f);
}

TEST_F(PlayerMovementTest, TheKeyboardAxisRunsAndFacesTheDog) {
    Input::SetKey("left", true);
    Frames(5);
    EXPECT_LT(body->velocity().x, 0.0f);
    EXPECT_TRUE(ctrl->sr->flipX);
    Input::SetKey("left", false);
    Frames(2);
    EXPECT_TRUE(ctrl->sr->flipX);   // standing still keeps the facing
    Input::SetKey("right", true);
    Frames(2);
    EXPECT_FALSE(ctrl->sr->flipX);
}

TEST_F(PlayerMovementTest, AnimatorStateFollowsStandingRunningJumpingFalling) {
    Frames(1);
    EXPECT_EQ(AnimState(), PlayerCtrl::k_StateStanding);
    ctrl->MobileMoveRight();
    Frames(2);
    EXPECT_EQ(AnimState(), PlayerCtrl::k_StateRunning);
    ctrl->MobileMoveStop();
    ctrl->MobileJump();
    Frames(2);
    EXPECT_EQ(AnimState(), PlayerCtrl::k_StateJumping);
    FramesUntil([&] { return body->velocity().y < -0.5f; });
    // The speed is sampled after a frame has ended, so one more frame lets the animator state
    // catch up with the fall.
    Frames(1);
    EXPECT_EQ(AnimState(), PlayerCtrl::k_StateFalling);
    FramesUntil([&] { return ctrl->isGrounded; });
    Frames(2);
    EXPECT_EQ(AnimState(), PlayerCtrl::k_StateStanding);
}

// Frames last 1/30 s, so the 0.1 s wait is still running after one frame and over after four.
// Exact comparisons work because a button jump changes the speed at once or not at all, with no
// frame in between for gravity to act.
TEST_F(PlayerMovementTest, TheAirJumpComesAPointOneSecondAfterTakeOffAndOnlyOnce) {
    ctrl->MobileJump();
    EXPECT_FALSE(ctrl->canDoubleJump);
    Frames(1);   // 0.033 s: too early
    const float early = body->velocity().y;
    ctrl->MobileJump();
    EXPECT_EQ(body->velocity().y, early);
    Frames(3);   // 0.133 s
    ASSERT_TRUE(ctrl->canDoubleJump);
    ctrl->MobileJump();
    // The air jump replaces the vertical speed. The dog is still rising at over 5 here, so adding
    // 8 would give more than 13.
    EXPECT_EQ(body->velocity().y, 8.0f);
    EXPECT_FALSE(ctrl->canDoubleJump);
    Frames(2);
    const float later = body->velocity().y;
    ctrl->MobileJump();   // a third press in the air does nothing
    EXPECT_EQ(body->velocity().y, later);
}

TEST_F(PlayerMovementTest, AGroundJumpNeverAlsoSpendsTheAirJump) {
    ctrl->canDoubleJump = true;   // an unspent permission from an earlier jump
    ctrl->MobileJump();
    EXPECT_EQ(body->velocity().y, 8.0f);
    // The speed of 8 would look the same if both jumps had been spent on one press. The cleared
    // flag shows that the old permission does not carry over into this jump, which has to wait for
    // its own.
    EXPECT_FALSE(ctrl->canDoubleJump);
}

TEST_F(PlayerMovementTest, ASpringLaunchesAlongItsUpAndAlwaysGrantsAnAirJump) {
    GameObject* spring = Engine::Instance().CreateObject("Spring");
    ctrl->canDoubleJump = false;
    ctrl->SpringJump(spring->ref());
    EXPECT_TRUE(ctrl->canDoubleJump);
    EXPECT_TRUE(ctrl->isJumping);
    EXPECT_NEAR(body->velocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(body->velocity().y, 12.0f, 1e-5f);
    // Turned by 90 degrees, the spring's up points to negative x. The second launch must also wipe
    // out the 12 upward from the first, so the speed is set and not added.
    spring->transform().SetRotation(RotationZ(90));
    ctrl->SpringJump(spring->ref());
    EXPECT_NEAR(body->velocity().x, -12.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-4f);
}

TEST_F(PlayerMovementTest, FallsWithTwoAndAHalfAndRisesWithTwoTimesGravity) {
    const float g = -Physics2D::gravity().y;
    body->SetVelocity({0, 10});
    ctrl->isGrounded = false;
    Frames(1);
    const float v0 = body->velocity().y;
    // Six frames are 0.2 s, or ten physics steps of 0.02 s, so the average is not skewed by a
    // partial step. The rise loses about 3.9 of its more than 9 in that time, so the dog does not
    // reach the apex inside the window.
    Frames(6);
    const float rising = (v0 - body->velocity().y) / (6 * Time::FrameStep());
    EXPECT_NEAR(rising / g, 2.0f, 0.1f);
    // Waiting for a clear downward speed keeps the apex, where the gravity factor changes, out of
    // the second measurement.
    FramesUntil([&] { return body->velocity().y < -1; });
    const float v1 = body->velocity().y;
    Frames(6);
    const float falling = (v1 - body->velocity().y) / (6 * Time::FrameStep());
    EXPECT_NEAR(falling / g, 2.5f, 0.12f);
}

TEST_F(PlayerMovementTest, HoldingJumpOnAKeyboardRisesWithNormalGravity) {
    const float g = -Physics2D::gravity().y;
    Input::SetKey("space", true);
    // The press becomes a jump in the first of these frames, so the measurement starts with the
    // dog already rising. The key stays down throughout, since letting go would bring back the
    // doubled gravity.
    Frames(2);
    const float v0 = body->velocity().y;
    Frames(6);
    const float rising = (v0 - body->velocity().y) / (6 * Time::FrameStep());
    EXPECT_NEAR(rising / g, 1.0f, 0.08f);
}

// ---- the level-state gates -----------------------------------------------------------------

struct GateCase {
    GameState state;
    // True when the run and jump buttons take effect in this state.
    bool controls;
    GameState after;
};

class StateGateTest : public PlayerMovementTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(StateGateTest, MovesAndJumpsOnlyInMoveOrHurtAndOnlyHurtTurnsBackIntoMove) {
    const GateCase& c = GetParam();
    GameCtrl* gc = LevelController(c.state);
    ctrl->MobileMoveRight();
    ctrl->MobileJump();
    // Read before any frame runs, so it shows whether the press was accepted in the given state
    // itself, before Hurt can turn into Move.
    const float jumpSpeed = body->velocity().y;
    Frames(6);
    EXPECT_EQ(gc->currentState, c.after) << EnumName(c.state);
    EXPECT_EQ(jumpSpeed > 1.0f, c.controls) << EnumName(c.state);
    // Six frames at speed 4 cover about 0.8 units, well past the 0.3 that separates running from
    // standing still.
    EXPECT_EQ(Feet().x > 0.3f, c.controls) << EnumName(c.state);
    if (!c.controls) {
        EXPECT_EQ(body->velocity().x, 0.0f);
    }
    EXPECT_TRUE(ctrl->isGrounded || c.controls) << "the ground test runs in every state";
}

INSTANTIATE_TEST_SUITE_P(States, StateGateTest,
                         ::testing::Values(GateCase{GameState::Idle, false, GameState::Idle},
                                           GateCase{GameState::Hurt, true, GameState::Move},
                                           GateCase{GameState::Dead, false, GameState::Dead},
                                           GateCase{GameState::Loading, false, GameState::Loading},
                                           GateCase{GameState::Move, true, GameState::Move},
                                           GateCase{GameState::Win, false, GameState::Win},
                                           GateCase{GameState::Lose, false, GameState::Lose},
                                           GateCase{GameState::Interact, false, GameState::Interact},
                                           GateCase{GameState::Pause, false, GameState::Pause}),
                         [](const auto& info) { return std::string(EnumName(info.param.state)); });

TEST_F(PlayerMovementTest, InInteractTheGroundFlagIsStillRefreshed) {
    LevelController(GameState::Interact);
    // The dog still stands on the floor, so the false value can only be corrected by a ground test
    // that runs in this state.
    ctrl->isGrounded = false;
    Frames(1);
    EXPECT_TRUE(ctrl->isGrounded);
}

TEST_F(PlayerMovementTest, AKnockbackPushesAwayFromTheFacingAndThenHurtEnds) {
    GameCtrl* gc = LevelController(GameState::Hurt);
    // The push lasts 0.1 s. After one frame about 0.067 s is left, so it still overrides the held
    // right button. After five frames, 0.167 s, it has run out, the state is Move, and the button,
    // never released, makes the dog run right again.
    ctrl->knockbackCount = 0.1f;
    ctrl->MobileMoveRight();
    Frames(1);
    EXPECT_EQ(body->velocity().x, -10.0f);   // facing right: pushed left
    EXPECT_EQ(gc->currentState, GameState::Hurt);
    Frames(4);
    EXPECT_EQ(gc->currentState, GameState::Move);
    EXPECT_GT(body->velocity().x, 0.0f);
}

} // namespace
} // namespace fq
