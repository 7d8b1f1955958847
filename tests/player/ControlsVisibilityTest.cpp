// The on-screen controls hide while a gamepad or the keys drive the dog and come back on touch;
// the player's desktop choice may keep them always or never.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/OnScreenControls.h"
#include "platform/ui/Widgets.h"
#include "player/ControlsVisibility.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using ControlsVisibilityTest = test::EngineTest;

// The object starts without a CanvasGroup, so the one found after the first frame comes from
// ControlsVisibility. With a gamepad the controls turn transparent and also let touches through;
// both are undone when the gamepad is no longer in use.
TEST_F(ControlsVisibilityTest, GamepadHidesTheControlsAndTouchShowsThem) {
    Input::Reset();
    GameObject* controls = Engine::Instance().CreateObject("MobileControls");
    controls->AddComponent<ControlsVisibility>();
    test::RunFrames(1);
    auto* group = controls->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 1.0f);

    Input::SetGamepadInUse(true);
    test::RunFrames(1);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);

    Input::SetGamepadInUse(false);   // what a touch or the mouse does
    test::RunFrames(1);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    Input::Reset();
}

TEST_F(ControlsVisibilityTest, KeysHideTheControlsButATapStillReachesThem) {
    Input::Reset();
    GameObject* controls = Engine::Instance().CreateObject("MobileControls");
    controls->AddComponent<ControlsVisibility>();
    test::RunFrames(1);
    auto* group = controls->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);

    // The key stays down until the reset at the end, so the touch below has to bring the controls
    // back while a key is still held.
    Input::SetKey("Right", true);
    test::RunFrames(1);
    EXPECT_EQ(group->alpha, 0.0f);
    // Unlike with the gamepad, the invisible buttons keep catching taps, so the first tap already
    // works as a press.
    EXPECT_TRUE(group->blocksRaycasts) << "a tap where a button sits is that button";
    Input::SetTouches({Touch{0, {100, 100}, TouchPhase::Began}});
    test::RunFrames(1);
    EXPECT_EQ(group->alpha, 1.0f);

    OnScreenControls::SetMode(OnScreenControlsMode::Never);
    test::RunFrames(1);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    OnScreenControls::SetMode(OnScreenControlsMode::Always);
    // Always has to win over the gamepad, which hides the controls in Auto.
    Input::SetGamepadInUse(true);
    test::RunFrames(1);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    // The mode is set by a static call and not on this object, so it is put back for the tests
    // that follow.
    OnScreenControls::SetMode(OnScreenControlsMode::Auto);
    Input::Reset();
}

} // namespace
} // namespace fq
