// Buttons click on a release inside, only while interactable; groups and hit margins count.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace fq {
namespace {

// Drives buttons with made-up pointer events and checks what their click responses record. Down,
// Move and Up send a pointer id and a position to EventSystem on a 1280x720 screen, where one
// pixel is one canvas unit, so the numbers in a test are also canvas coordinates. Button and
// trigger responses write to the same probe, so probe->calls shows the order of events as well as
// their number. Widgets are laid out from the canvas's bottom-left corner, with y going up.
class ButtonTest : public test::UiTest {};

using Calls = std::vector<std::string>;

TEST_F(ButtonTest, ClicksOnlyWhenReleasedInside) {
    Button* ok = MakeButton("Ok", 100, 100);   // 100..200 both ways
    Down(-1, 150, 150);
    EXPECT_TRUE(ok->isPressed());
    EXPECT_TRUE(probe->calls.empty());
    Up(-1, 160, 140);
    EXPECT_FALSE(ok->isPressed());
    EXPECT_EQ(probe->calls, Calls{"Ok:click"});
}

// The trigger records beside the button, so the list proves two things: the exit comes before the
// up, and no click follows. The up still reaches the control where the press began, although the
// pointer is far away by then.
TEST_F(ButtonTest, AReleaseOutsideIsNoClick) {
    Button* ok = MakeButton("Ok", 100, 100);
    AddTrigger(&ok->gameObject());
    Down(-1, 150, 150);
    Move(-1, 400, 400);
    EXPECT_FALSE(ok->isPressed());   // looks released while the pointer is off it
    Up(-1, 400, 400);
    EXPECT_EQ(probe->calls, (Calls{"Ok:enter", "Ok:down", "Ok:exit", "Ok:up"}));
}

TEST_F(ButtonTest, ComingBackBeforeTheReleaseStillClicks) {
    Button* ok = MakeButton("Ok", 100, 100);
    Down(-1, 150, 150);
    Move(-1, 400, 400);
    Move(-1, 150, 150);
    EXPECT_TRUE(ok->isPressed());
    Up(-1, 150, 150);
    EXPECT_EQ(probe->calls, Calls{"Ok:click"});
}

// An allowed case counts one click from the pointer and a second from the direct Click(), while a
// refused case stays at zero through both. The button's own flag and its group's flag must both be
// true.
TEST_F(ButtonTest, OnlyInteractableButtonsClick) {
    const struct {
        const char* what;
        bool interactable, groupInteractable, clicks;
    } cases[] = {
        {"interactable", true, true, true},
        {"not interactable", false, true, false},
        {"in a non-interactable group", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        probe->calls.clear();
        GameObject* panel = Box("Panel", 0, 0, 600, 600);
        auto* group = panel->AddComponent<CanvasGroup>();
        group->interactable = c.groupInteractable;
        auto* b = Box("Play", 100, 100, 100, 100, panel)->AddComponent<Button>();
        b->onClick.responses.push_back(To("Record", Json::array({"Play:click"})));
        b->interactable = c.interactable;
        Down(1, 150, 150);
        EXPECT_EQ(b->isPressed(), c.clicks);
        Up(1, 150, 150);
        EXPECT_EQ(probe->calls.size(), c.clicks ? 1u : 0u);
        b->Click();   // a direct click follows the same rule
        EXPECT_EQ(probe->calls.size(), c.clicks ? 2u : 0u);
        // Each case builds its panel at the same place, so the old one is destroyed and a frame is
        // run before the next one is made.
        Engine::Instance().Destroy(panel);
        test::RunFrames(1);
    }
}

// Under spans 100..300 and Over 150..250 on both axes. The point 200 lies in both and must go to
// Over alone, while 120 lies only in Under, which shows that Under still works where it is
// uncovered.
TEST_F(ButtonTest, TheTopmostTargetTakesThePointer) {
    MakeButton("Under", 100, 100, 200, 200);
    MakeButton("Over", 150, 150, 100, 100);   // created later: drawn on top
    Down(1, 200, 200);
    Up(1, 200, 200);
    Down(1, 120, 120);
    Up(1, 120, 120);
    EXPECT_EQ(probe->calls, (Calls{"Over:click", "Under:click"}));
    EXPECT_EQ(EventSystem::HitTest({200, 200}, {k_W, k_H})->name, "Over");
}

// The first tap must leave the list empty, so the single click at the end can only come from the
// second tap, made after the overlay's group stopped blocking.
TEST_F(ButtonTest, GroupsThatPassRaycastsLetPointersThrough) {
    MakeButton("Under", 100, 100, 200, 200);
    GameObject* overlay = Box("Overlay", 0, 0, 1280, 720);
    Down(1, 150, 150);
    Up(1, 150, 150);
    EXPECT_TRUE(probe->calls.empty());   // the overlay image blocks
    overlay->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Down(1, 150, 150);
    Up(1, 150, 150);
    EXPECT_EQ(probe->calls, Calls{"Under:click"});
    overlay->SetActive(false);
    EXPECT_EQ(EventSystem::HitTest({150, 150}, {k_W, k_H})->name, "Under");
}

// A margin of 20 moves the left edge of the target from 100 to 80: the tap at 85 counts and the
// one at 75 misses.
TEST_F(ButtonTest, TheHitMarginWidensTheTarget) {
    Button* jump = MakeButton("Jump", 100, 100);
    jump->hitMargin = 20;
    Down(1, 85, 150);
    Up(1, 85, 150);
    Down(1, 75, 150);
    Up(1, 75, 150);
    EXPECT_EQ(probe->calls, Calls{"Jump:click"});
}

// The icon is placed from the button's corner, so it covers 110..160 on the canvas. It has an
// image but no Button of its own, and the press goes to the parent.
TEST_F(ButtonTest, ChildImagesPressTheirButton) {
    Button* play = MakeButton("Play", 100, 100, 200, 100);
    Box("Icon", 10, 10, 50, 50, &play->gameObject());
    Down(1, 130, 130);   // on the icon
    EXPECT_TRUE(play->isPressed());
    Up(1, 130, 130);
    EXPECT_EQ(probe->calls, Calls{"Play:click"});
}

// A scripted press gives the same events as a pointer, with the click between the up and the exit.
// Press and Release return whether they had an effect: a second release and a press on an inactive
// button both give false.
TEST_F(ButtonTest, ScriptedPressAndReleaseClick) {
    Button* jump = MakeButton("btn_jump", 1000, 50);
    AddTrigger(&jump->gameObject());
    EXPECT_TRUE(EventSystem::Press(jump->gameObject()));
    EXPECT_TRUE(jump->isPressed());
    EXPECT_TRUE(EventSystem::IsPressed(jump->gameObject()));
    EXPECT_TRUE(EventSystem::Release(jump->gameObject()));
    EXPECT_FALSE(jump->isPressed());
    EXPECT_EQ(probe->calls, (Calls{"btn_jump:enter", "btn_jump:down", "btn_jump:up", "btn_jump:click", "btn_jump:exit"}));
    EXPECT_FALSE(EventSystem::Release(jump->gameObject()));   // nothing held any more
    jump->gameObject().SetActive(false);
    EXPECT_FALSE(EventSystem::Press(jump->gameObject()));
}

TEST_F(ButtonTest, ClickResponsesCanBeRunByName) {
    Button* ok = MakeButton("Ok", 100, 100);
    EXPECT_TRUE(ok->CallOperation("Click"));
    EXPECT_EQ(probe->calls, Calls{"Ok:click"});
}

} // namespace
} // namespace fq
