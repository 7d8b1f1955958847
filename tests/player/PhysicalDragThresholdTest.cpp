// The drag threshold in inches: the screen's density (the default below 10 dpi), times the touch
// factor while a touch is down, rounded to the nearest pixel with ties to even; kept up to date
// every frame unless the factor is 1; one warning with its object when there is no event system.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIEventSystem.h"
#include "player/PhysicalDragThreshold.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;

// One row of the table: a screen density, the touches and the component's two settings, with the
// threshold they must give. Density times inches is multiplied by the factor when a finger is
// down: 400 dpi at 0.05 inches is 20 pixels, and 80 with a factor of 4.
struct ThresholdCase {
    const char* name;
    float dpi;
    // Only none or some matters: two fingers give the same 80 pixels as one.
    int touchesDown;
    float multiplier;
    float inches;
    int pixels;
};

/// Shown by name when a case fails, not as raw bytes.
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

// Each test builds its own event system object through Make and then reads the static
// EventSystem::pixelDragThreshold, which outlives the engine's objects.
class PhysicalDragThresholdTest : public EngineTest, public ::testing::WithParamInterface<ThresholdCase> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Test", 1);
        Input::Reset();
    }
    void TearDown() override {
        // The threshold is static, so a value left by one test would reach the next; the test
        // without an event system relies on finding 10 here.
        EventSystem::pixelDragThreshold = 10;
        Input::Reset();
        EngineTest::TearDown();
    }
    /// The event system's object with the component set up so, after its first frame.
    PhysicalDragThreshold* Make(float multiplier = 4, float inches = 0.05f, bool withEventSystem = true) {
        // The object is created unplaced so that both settings are in before Place and the first
        // frame; with a factor of 1 a later change would not reach the threshold.
        GameObject* go = Engine::Instance().CreateUnplacedObject("EventSystem", nullptr, nullptr);
        if (withEventSystem) go->AddComponent<UIEventSystem>();
        auto* threshold = go->AddComponent<PhysicalDragThreshold>();
        threshold->touchThreshMultiplier = multiplier;
        threshold->inchesDragThreshold = inches;
        Engine::Instance().Place(*go);
        Engine::Instance().Step();
        return threshold;
    }
    static void SetTouchesDown(int n) {
        std::vector<Touch> touches;
        // Stationary counts as down, whereas a touch in the Ended phase does not.
        for (int i = 0; i < n; ++i) touches.push_back(Touch{i, {100.0f * i, 100}, TouchPhase::Stationary});
        Input::SetTouches(touches);
    }
};

TEST_P(PhysicalDragThresholdTest, PixelsFromInchesDensityAndTouches) {
    const ThresholdCase& c = GetParam();
    // Screen and touches have to be set before Make, because Make already runs the frame that
    // works out the threshold.
    Screen::Use(std::make_shared<FixedScreenInfo>(c.dpi));
    SetTouchesDown(c.touchesDown);
    Make(c.multiplier, c.inches);
    EXPECT_EQ(EventSystem::pixelDragThreshold, c.pixels);
}

// The unknown density rows show a default of 100 dpi: 100 x 0.05 is 5, and 20 with the touch
// factor. The ties are 12.5 to 12, 13.5 to 14, 0.5 to 0 and 1.5 to 2, which plain rounding up at a
// half would get wrong for the first and third.
INSTANTIATE_TEST_SUITE_P(
    Screens, PhysicalDragThresholdTest,
    ::testing::Values(ThresholdCase{"Dpi400", 400, 0, 4, 0.05f, 20},
                      ThresholdCase{"Dpi400Touching", 400, 1, 4, 0.05f, 80},
                      ThresholdCase{"Dpi400TwoFingers", 400, 2, 4, 0.05f, 80},
                      ThresholdCase{"UnknownDpiUsesTheDefault", 0, 0, 4, 0.05f, 5},
                      ThresholdCase{"UnknownDpiTouching", 0, 1, 4, 0.05f, 20},
                      ThresholdCase{"JustBelow10UsesTheDefault", 9.9f, 0, 4, 0.05f, 5},
                      ThresholdCase{"Exactly10IsTrusted", 10, 0, 4, 1.0f, 10},
                      ThresholdCase{"TieRoundsDownToEven", 25, 0, 4, 0.5f, 12},
                      ThresholdCase{"TieRoundsUpToEven", 27, 0, 4, 0.5f, 14},
                      ThresholdCase{"HalfAPixelRoundsToZero", 10, 0, 4, 0.05f, 0},
                      ThresholdCase{"OneAndAHalfRoundsToTwo", 30, 0, 4, 0.05f, 2},
                      ThresholdCase{"NotATieRoundsToNearest", 163, 0, 4, 0.05f, 8},
                      ThresholdCase{"FactorOneTouching", 400, 1, 1, 0.05f, 20}),
    [](const ::testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicalDragThresholdTest, FollowsTouchesEveryFrameUnlessTheFactorIsOne) {
    // The test keeps its own pointer to the screen so that it can change the density later, while
    // the component is running.
    auto screen = std::make_shared<FixedScreenInfo>(400);
    Screen::Use(screen);
    Make();
    EXPECT_EQ(EventSystem::pixelDragThreshold, 20);
    SetTouchesDown(1);
    Engine::Instance().Step();
    EXPECT_EQ(EventSystem::pixelDragThreshold, 80);
    Input::SetTouches({Touch{0, {1, 1}, TouchPhase::Ended}});
    Engine::Instance().Step();
    EXPECT_EQ(EventSystem::pixelDragThreshold, 20) << "a finger lifted this frame is not down";

    // The first component updates every frame, so it has to be gone before the one with a factor
    // of 1 is tried.
    Engine::Instance().Reset();
    Engine::Instance().CreateScene("Again", 1);
    Input::Reset();
    Make(1);
    EXPECT_EQ(EventSystem::pixelDragThreshold, 20);
    // A fresh calculation would give 200 x 0.05 = 10, so a threshold still at 20 shows that the
    // density was not read again.
    screen->dotsPerInch = 200;   // the window moved to another display
    Engine::Instance().Step();
    EXPECT_EQ(EventSystem::pixelDragThreshold, 20) << "with a factor of 1 only the start sets it";
}

TEST_F(PhysicalDragThresholdTest, WithoutAnEventSystemItWarnsOnceNamingItsObject) {
    Log::SetEchoToStderr(false);
    Make(4, 0.05f, false);
    // With the step inside Make this is 31 frames, and still one warning.
    for (int i = 0; i < 30; ++i) Engine::Instance().Step();
    Log::SetEchoToStderr(true);
    EXPECT_EQ(Log::Count("PhysicalDragThreshold component should be on an object with EventSystem"), 1u);
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Warning);
    EXPECT_EQ(Log::Lines().back().context, "EventSystem (PhysicalDragThreshold)");
    EXPECT_EQ(EventSystem::pixelDragThreshold, 10) << "left as it was";
}

TEST_F(PhysicalDragThresholdTest, TheEventSystemsThresholdIsADesignerValue) {
    GameObject* go = Engine::Instance().CreateObject("EventSystem");
    auto* events = go->AddComponent<UIEventSystem>();
    // A negative threshold is stored as 0.
    events->SetPixelDragThreshold(-3);
    EXPECT_EQ(events->pixelDragThreshold(), 0);
    // Stands in for a loader that fills in fields by name: it writes through the raw pointer, so
    // the cast holds only while the field is an int.
    struct Setter : Describer {
        void OnField(std::string_view name, FieldAccess field) override {
            if (name == "pixelDragThreshold") *static_cast<int*>(field.ptr) = 33;
        }
    } setter;
    events->Describe(setter);
    // The value written through the described field has to arrive in the static that the rest of
    // the input code shares.
    EXPECT_EQ(EventSystem::pixelDragThreshold, 33);
}

} // namespace
} // namespace fq
