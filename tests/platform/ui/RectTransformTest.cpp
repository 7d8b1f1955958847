// UI layout: anchors, pivot and size within the parent's rectangle; the canvas scales by height.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace fq {
namespace {

// Checks the rectangles that RectTransform works out from its parent and the canvas size that
// follows from the screen. A rectangle is x, y, width, height in canvas units, measured from the
// bottom-left corner. Each expected value can be worked out by hand from anchors, pivot, position
// and sizeDelta.
class RectTransformTest : public test::UiTest {};

// Size is the parent's size times the anchor span, plus sizeDelta; the pivot then says which point
// of the rectangle sits at the anchor plus the position. For "stretched with margins" that is 1280
// - 40 = 1240 wide, centred on 640, so x = 640 - 620 = 20. For the top-right corner, x = 1280 - 10
// - 200 = 1070.
TEST_F(RectTransformTest, AnchorsPivotAndSizeInsideTheCanvas) {
    const struct {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        glm::vec4 rect;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 80}, {1070, 630, 200, 80}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 620, 1280, 100}},
        {"pivot off centre", {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 0}, {10, 10}, {640, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = Engine::Instance().CreateObject(c.what, nullptr, canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        const glm::vec4 r = rt->CanvasRect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-3);
        EXPECT_NEAR(r.y, c.rect.y, 1e-3);
        EXPECT_NEAR(r.z, c.rect.z, 1e-3);
        EXPECT_NEAR(r.w, c.rect.w, 1e-3);
    }
}

// The anchors cover the right half of the panel, x 300..500 and y 100..300. Taking 20 off each
// side length leaves 180 by 180 around the centre (400, 200), hence 310 and 110. The point x 305
// is 5 outside the left edge, so only the margin of 6 lets it in.
TEST_F(RectTransformTest, ChildrenLayOutInsideTheirParent) {
    GameObject* panel = Box("Panel", 100, 100, 400, 200);
    GameObject* inner = Engine::Instance().CreateObject("Inner", nullptr, panel);
    auto* rt = inner->AddComponent<RectTransform>();
    rt->anchorMin = {0.5f, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {-20, -20};
    const glm::vec4 r = rt->CanvasRect();
    EXPECT_EQ(r, glm::vec4(310, 110, 180, 180));
    EXPECT_TRUE(rt->Contains({400, 200}));
    EXPECT_FALSE(rt->Contains({305, 200}));
    EXPECT_TRUE(rt->Contains({305, 200}, 6));
}

// The width is 720 times the screen's aspect ratio, for example 720 * 2340 / 1080 = 1560. The
// scale is canvas units per pixel, 720 divided by the screen height, so it drops to 0.5 at 1440.
TEST_F(RectTransformTest, TheCanvasKeepsItsHeightAndWidensWithTheScreen) {
    const struct {
        Vector2 screen;
        float width, scale;
    } cases[] = {
        {{1280, 720}, 1280, 1},
        {{2560, 1440}, 1280, 0.5f},
        {{2340, 1080}, 1560, 720.0f / 1080},   // a 19.5:9 phone
        {{1024, 768}, 960, 720.0f / 768},
    };
    for (const auto& c : cases) {
        // The screen size is shared by all canvases and outlives the loop; UiTest::SetUp puts it
        // back to 1280x720 for the next test.
        Canvas::SetScreenSize(c.screen);
        const Canvas* cv = canvas->GetComponent<Canvas>();
        EXPECT_NEAR(cv->CanvasSize().x, c.width, 1e-3) << c.screen.x;
        EXPECT_NEAR(cv->CanvasSize().y, 720, 1e-3);
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, cv->referenceResolution), c.scale, 1e-6);
    }
    // Right-anchored things follow the wider edge.
    Canvas::SetScreenSize({2340, 1080});
    GameObject* pause = Engine::Instance().CreateObject("Pause", nullptr, canvas);
    auto* rt = pause->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeDelta = {100, 100};
    // The canvas is 1560 wide here, so a button 100 wide against the right edge starts at 1460.
    EXPECT_NEAR(rt->CanvasRect().x, 1460, 1e-3);
}

} // namespace
} // namespace fq
