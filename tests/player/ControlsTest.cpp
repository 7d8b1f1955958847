// The on-screen controls: the HUD's operations reach the player, the single instance, the fire
// cool-down, and hiding and showing the buttons.
#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "platform/core/Log.h"
#include "player/MobileUICtrl.h"
#include "player/PowerUpCtrl.h"

namespace fq {
namespace {

using test::PlayerWorld;

// Puts a floor, the player and a HUD object with the on-screen controls in place, so each test can
// call the button operations and read the result from the player's controller, body or data.
class ControlsTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Floor();
        // A failed assertion here ends the set-up and skips the test body, which would otherwise
        // use a missing player.
        ASSERT_TRUE(SpawnPlayer());
        hud = Engine::Instance().CreateObject("HUD");
        controls = hud->AddComponent<MobileUICtrl>();
        Settle();
    }
    GameObject* hud = nullptr;
    MobileUICtrl* controls = nullptr;
};

TEST_F(ControlsTest, ButtonsHoldTheirFlagsUntilStop) {
    EXPECT_EQ(MobileUICtrl::instance.Get(), controls);
    controls->MobileMoveLeft();
    // The second press must not clear the first: both flags stay up together until the stop.
    controls->MobileMoveRight();
    EXPECT_TRUE(ctrl->leftPressed);
    EXPECT_TRUE(ctrl->rightPressed);
    controls->MobileMoveStop();
    EXPECT_FALSE(ctrl->leftPressed);
    EXPECT_FALSE(ctrl->rightPressed);
}

TEST_F(ControlsTest, StopAlwaysStopsTheDogEvenWithNothingHeld) {
    // The speed is given to the body directly, so no button flag is set when the stop arrives.
    body->SetVelocity({3, 0});
    controls->MobileMoveStop();
    EXPECT_EQ(body->velocity().x, 0.0f);
}

TEST_F(ControlsTest, JumpButtonJumps) {
    // No frame runs between the press and the check, so the call itself has to set the upward
    // speed.
    controls->MobileJump();
    EXPECT_EQ(body->velocity().y, 8.0f);
}

TEST_F(ControlsTest, FireLogsAndPressesDuringTheCoolDownAreDropped) {
    Data().bones = 10;
    ctrl->canFire = true;
    controls->MobileFireBullets();
    controls->MobileFireBullets();
    // Both presses are logged but only the first costs a bone (10 to 9), so the log comes before
    // the cool-down is checked.
    EXPECT_EQ(Log::Count("Mobile Fire Pressed"), 2u);
    EXPECT_EQ(Data().bones, 9);
    Frames(16);   // 0.53 s: past the 0.5 s cool-down
    controls->MobileFireBullets();
    EXPECT_EQ(Data().bones, 8);
}

TEST_F(ControlsTest, ASecondControlsComponentLogsAndKeepsTheFirst) {
    Engine::Instance().CreateObject("HUD 2")->AddComponent<MobileUICtrl>();
    Frames(1);
    EXPECT_EQ(MobileUICtrl::instance.Get(), controls);
    EXPECT_TRUE(Log::Contains("no instance set"));
}

// The test never hands the buttons to PowerUpCtrl; their object names are all that ties them to
// it, so a renamed button must be renamed here too.
class PowerUpCtrlTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine& e = Engine::Instance();
        left = e.CreateObject("btn_move_left");
        right = e.CreateObject("btn_move_right");
        fire = e.CreateObject("btn_fire");
        jump = e.CreateObject("btn_jump");
        buttons = e.CreateObject("Controls")->AddComponent<PowerUpCtrl>();
    }
    GameObject *left = nullptr, *right = nullptr, *fire = nullptr, *jump = nullptr;
    PowerUpCtrl* buttons = nullptr;
};

TEST_F(PowerUpCtrlTest, HidingAndShowingKeepsTheFireButtonAsItWas) {
    buttons->DisableButtons();
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_FALSE(jump->activeSelf());
    EXPECT_FALSE(fire->activeSelf());
    buttons->EnableButtons();
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_FALSE(jump->activeSelf()) << "the jump button comes back on its own";
}

TEST_F(PowerUpCtrlTest, AHiddenFireButtonStaysHidden) {
    fire->SetActive(false);
    buttons->DisableButtons();
    buttons->EnableButtons();
    EXPECT_FALSE(fire->activeSelf());
}

TEST_F(PowerUpCtrlTest, TheJumpButtonComesBackAfterOnePointFiveRealSecondsEvenWhilePaused) {
    buttons->DisableButtons();
    // With game time at zero, only a timer on real time can bring the jump button back: still
    // hidden after 40 frames, shown by frame 46.
    Time::SetTimeScale(0);
    test::RunFrames(40);   // 1.33 s
    EXPECT_FALSE(jump->activeSelf());
    test::RunFrames(6);    // 1.53 s
    EXPECT_TRUE(jump->activeSelf());
}

} // namespace
} // namespace fq
