// Multi-touch on the on-screen controls: fingers are independent, a sliding finger moves its press
// from one control to the next, and a release outside a button is no click.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace fq {
namespace {

using Calls = std::vector<std::string>;

class TouchTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The hold-to-move controls are event triggers; jump is a button.
        left = Box("btn_left", 40, 40, 120, 120);
        right = Box("btn_right", 180, 40, 120, 120);
        AddTrigger(left);
        AddTrigger(right);
        jump = MakeButton("btn_jump", 1100, 40, 140, 140);
        AddTrigger(&jump->gameObject());
    }
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    Button* jump = nullptr;
};

TEST_F(TouchTest, TwoFingersPressTwoControlsAtOnce) {
    Down(0, 100, 100);    // left thumb on move-left
    Down(1, 1170, 110);   // right thumb on jump
    EXPECT_TRUE(EventSystem::IsPressed(*left));
    EXPECT_TRUE(jump->isPressed());
    Up(1, 1170, 110);     // jump released, still moving left
    EXPECT_TRUE(EventSystem::IsPressed(*left));
    EXPECT_FALSE(jump->isPressed());
    Up(0, 100, 100);
    EXPECT_EQ(probe->calls, (Calls{"btn_left:enter", "btn_left:down", "btn_jump:enter", "btn_jump:down", "btn_jump:up",
                                   "btn_jump:click", "btn_jump:exit", "btn_left:up", "btn_left:exit"}));
}

TEST_F(TouchTest, ASlideFromLeftToRightMovesThePress) {
    Down(0, 100, 100);
    Move(0, 150, 100);    // still on move-left
    Move(0, 170, 100);    // the gap between the buttons: off left, press kept
    Move(0, 240, 100);    // onto move-right
    EXPECT_FALSE(EventSystem::IsPressed(*left));
    EXPECT_TRUE(EventSystem::IsPressed(*right));
    Up(0, 240, 100);
    EXPECT_EQ(probe->calls, (Calls{"btn_left:enter", "btn_left:down", "btn_left:exit", "btn_left:up", "btn_right:enter",
                                   "btn_right:down", "btn_right:up", "btn_right:exit"}));
}

TEST_F(TouchTest, ADirectSlideBetweenTouchingControls) {
    Box("btn_touching", 160, 40, 20, 120);   // a control filling the gap
    AddTrigger(Engine::Instance().Find("btn_touching"));
    Down(0, 100, 100);
    Move(0, 170, 100);
    EXPECT_EQ(probe->calls, (Calls{"btn_left:enter", "btn_left:down", "btn_left:up", "btn_left:exit",
                                   "btn_touching:enter", "btn_touching:down"}));
}

TEST_F(TouchTest, AReleaseOffTheButtonIsNoClickButStillAnUp) {
    Down(3, 1170, 110);
    Move(3, 900, 400);
    Up(3, 900, 400);
    EXPECT_EQ(probe->calls, (Calls{"btn_jump:enter", "btn_jump:down", "btn_jump:exit", "btn_jump:up"}));
    EXPECT_FALSE(jump->isPressed());
}

TEST_F(TouchTest, FingerIdsAreIndependent) {
    Down(7, 100, 100);
    Down(2, 100, 100);   // a second finger on the same control
    Up(7, 100, 100);
    EXPECT_TRUE(EventSystem::IsPressed(*left));   // finger 2 still holds it
    Up(2, 100, 100);
    EXPECT_FALSE(EventSystem::IsPressed(*left));
    Up(5, 100, 100);     // an up for a finger never down does nothing
    EXPECT_EQ(std::count(probe->calls.begin(), probe->calls.end(), "btn_left:down"), 2);
    EXPECT_EQ(std::count(probe->calls.begin(), probe->calls.end(), "btn_left:up"), 2);
}

TEST_F(TouchTest, TheMouseIsPointerMinusOne) {
    Down(-1, 1170, 110);
    Down(0, 100, 100);
    EXPECT_TRUE(EventSystem::PointerOnUI(-1));
    EXPECT_TRUE(EventSystem::PointerOnUI(0));
    Up(-1, 1170, 110);
    EXPECT_FALSE(EventSystem::PointerOnUI(-1));
    EXPECT_TRUE(EventSystem::IsPressed(*left));
    Down(-1, 640, 500);   // the empty middle of the screen: not on the UI
    EXPECT_FALSE(EventSystem::PointerOnUI(-1));
}

TEST_F(TouchTest, ScriptedHoldsWorkBesideFingers) {
    Down(0, 100, 100);
    EXPECT_TRUE(EventSystem::Press(*right));
    EXPECT_TRUE(EventSystem::IsPressed(*left));
    EXPECT_TRUE(EventSystem::IsPressed(*right));
    EXPECT_TRUE(EventSystem::Release(*right));
    EXPECT_TRUE(EventSystem::IsPressed(*left));
    EXPECT_FALSE(EventSystem::IsPressed(*right));
}

TEST_F(TouchTest, ACancelledTouchEndsWithoutAClick) {
    Down(0, 1170, 110);
    EventSystem::PointerCancel(0);
    EXPECT_EQ(probe->calls, (Calls{"btn_jump:enter", "btn_jump:down", "btn_jump:up", "btn_jump:exit"}));
}

TEST_F(TouchTest, ScreenPositionsScaleToTheCanvas) {
    // On a 2560x1440 screen the same control sits at twice the pixel position.
    EventSystem::PointerDown(0, {200, 200}, {2560, 1440});
    EXPECT_TRUE(EventSystem::IsPressed(*left));
    EventSystem::PointerUp(0, {200, 200}, {2560, 1440});
}

} // namespace
} // namespace fq
