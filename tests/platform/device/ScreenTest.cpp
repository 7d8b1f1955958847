// The screen: its density from the source in place (0 when unknown or nonsense), and the touches
// down now (an ended or cancelled touch of this frame no longer counts).
#include <gtest/gtest.h>

#include <limits>

#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;

class ScreenTest : public EngineTest {
protected:
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(ScreenTest, TheDensityComesFromItsSourceAndIsZeroWhenUnknown) {
    EXPECT_EQ(Screen::dpi(), 0) << "headless: no screen";
    const float cases[][2] = {{401, 401}, {0, 0}, {-5, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                              {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        Screen::Use(std::make_shared<FixedScreenInfo>(c[0]));
        EXPECT_EQ(Screen::dpi(), c[1]) << c[0];
    }
    Screen::Use(std::make_shared<SdlScreenInfo>(nullptr, nullptr));
    EXPECT_EQ(Screen::dpi(), 0) << "no window yet";
}

TEST_F(ScreenTest, OnlyTouchesStillDownCount) {
    EXPECT_EQ(Screen::touchCount(), 0);
    Input::SetTouches({Touch{0, {1, 1}, TouchPhase::Began}, Touch{1, {2, 2}, TouchPhase::Moved},
                       Touch{2, {3, 3}, TouchPhase::Stationary}, Touch{3, {4, 4}, TouchPhase::Ended},
                       Touch{-1, {5, 5}, TouchPhase::Canceled}});
    EXPECT_EQ(Screen::touchCount(), 3);
}

} // namespace
} // namespace fq
