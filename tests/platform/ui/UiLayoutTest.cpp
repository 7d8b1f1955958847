// The layout check of the screens: a showing widget that sticks out of its canvas is reported
// with its path; hidden ones, empty holders and rounding are not.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/UiLayout.h"

namespace fq {
namespace {

using UiLayoutTest = test::UiTest;

TEST_F(UiLayoutTest, OnlyShowingWidgetsThatLeaveTheCanvasAreReported) {
    Box("Inside", 0, 0, 1280, 720);
    Box("Rounded", -0.3f, 719.5f, 100, 0.7f);
    GameObject* panel = Box("Panel", 400, 100, 480, 400);
    Box("Offer", 100, -150, 280, 90, panel);   // 400+100 .. 780, -50 .. 40: under the bottom edge
    Box("Hidden", 1200, 700, 200, 200)->SetActive(false);
    Box("NoImage", -50, 0, 100, 100)->GetComponent<Image>()->SetEnabled(false);
    // A holder with nothing to draw may be larger than the screen (layout groups, scroll areas).
    Engine::Instance().CreateObject("Holder", nullptr, canvas)->AddComponent<RectTransform>()->sizeDelta = {5000, 5000};

    const auto outside = UiLayout::WidgetsOutsideCanvas();
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].path, "HUD/Panel/Offer");
    EXPECT_EQ(outside[0].Describe(), "HUD/Panel/Offer: x 500..780, y -50..40 leaves the canvas 0..1280 x 0..720");
}

TEST_F(UiLayoutTest, EachSideCountsAndAnInactiveCanvasIsLeftOut) {
    const struct {
        const char* name;
        float x, y, w, h;
    } cases[] = {{"Left", -10, 10, 100, 100}, {"Right", 1200, 10, 100, 100}, {"Top", 10, 650, 100, 100},
                 {"Bottom", 10, -10, 100, 100}, {"Everywhere", -10, -10, 1300, 740}};
    for (const auto& c : cases) Box(c.name, c.x, c.y, c.w, c.h);
    EXPECT_EQ(UiLayout::WidgetsOutsideCanvas().size(), std::size(cases));
    canvas->SetActive(false);
    EXPECT_TRUE(UiLayout::WidgetsOutsideCanvas().empty());
}

} // namespace
} // namespace fq
