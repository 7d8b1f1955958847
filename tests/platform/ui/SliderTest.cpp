// Sliders: values clamp, whole numbers round, drags past the threshold move the value, and the
// change event passes the value on.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace fq {
namespace {

class SliderTest : public test::UiTest {
protected:
    Slider* MakeSlider(float minValue, float maxValue, bool whole) {
        GameObject* go = Box("Volume", 240, 300, 800, 40);   // x 240..1040
        auto* s = go->AddComponent<Slider>();
        s->minValue = minValue;
        s->maxValue = maxValue;
        s->wholeNumbers = whole;
        Response r = To("Value", Json::array());
        r.passValue = true;
        s->onValueChanged.responses.push_back(r);
        return s;
    }
};

TEST_F(SliderTest, ValuesClampAndRound) {
    Slider* s = MakeSlider(0, 10, true);
    const struct {
        float in, out;
    } cases[] = {{3.4f, 3}, {3.6f, 4}, {-2, 0}, {12, 10}, {9.5f, 10}};
    for (const auto& c : cases) {
        s->SetValue(c.in);
        EXPECT_FLOAT_EQ(s->value(), c.out) << c.in;
    }
    Slider* f = MakeSlider(-1, 1, false);
    f->SetValue(0.25f);
    EXPECT_FLOAT_EQ(f->value(), 0.25f);
    f->SetValue(5);
    EXPECT_FLOAT_EQ(f->value(), 1);
}

TEST_F(SliderTest, ChangesNotifyWithTheValueOnlyWhenItChanges) {
    Slider* s = MakeSlider(0, 1, false);
    s->SetValue(0.5f);
    s->SetValue(0.5f);
    s->SetValueWithoutNotify(0.8f);
    s->SetValue(2);
    EXPECT_EQ(probe->values, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(SliderTest, ADragPastTheThresholdFollowsThePointer) {
    Slider* s = MakeSlider(0, 1, false);
    Down(0, 440, 320);                  // a quarter along
    Move(0, 446, 320);                  // under the drag threshold: nothing yet
    EXPECT_FLOAT_EQ(s->value(), 0);
    Move(0, 640, 320);                  // half way
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    Move(0, 2000, 900);                 // far off to the right and up: clamped, still dragging
    EXPECT_FLOAT_EQ(s->value(), 1);
    Move(0, 840, 320);
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    Up(0, 840, 320);
    EXPECT_EQ(probe->values, (std::vector<float>{0.5f, 1.0f, 0.75f}));
}

TEST_F(SliderTest, WholeNumberDragsStepThroughWholeValues) {
    Slider* s = MakeSlider(0, 4, true);
    Down(0, 250, 320);
    Move(0, 560, 320);   // 0.4 of the way: 1.6 → 2
    EXPECT_FLOAT_EQ(s->value(), 2);
    Move(0, 600, 320);   // 1.8 → still 2: no change event
    Move(0, 1000, 320);  // 3.8 → 4
    Up(0, 1000, 320);
    EXPECT_EQ(probe->values, (std::vector<float>{2, 4}));
}

TEST_F(SliderTest, ATapSetsTheValueWhereItLands) {
    Slider* s = MakeSlider(0, 1, false);
    Down(0, 840, 320);
    Up(0, 840, 320);
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresPointers) {
    Slider* s = MakeSlider(0, 1, false);
    s->interactable = false;
    Down(0, 440, 320);
    Move(0, 840, 320);
    Up(0, 840, 320);
    EXPECT_FLOAT_EQ(s->value(), 0);
}

} // namespace
} // namespace fq
