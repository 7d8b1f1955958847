// The window loop's place of a picture between two logic frames, and the settings' smooth motion
// switch acting on an open window loop (under SDL's dummy video driver; the loop itself runs under
// Xvfb in the windowed end-to-end tests).
#include <gtest/gtest.h>

#include "app/HeadlessRunner.h"
#include "app/WindowLoop.h"
#include "platform/device/Display.h"
#include "platform/storage/KeyValueStore.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

TEST(WindowLoopTest, APictureBetweenStepsLiesBetweenTheLastTwoLogicFrames) {
    // The next logic frame is due at 1.0 s, one 1/30 s step after the newest one.
    const double step = 1.0 / 30, next = 1.0;
    EXPECT_NEAR(WindowLoop::BlendAt(next - step, next, step), 0, 1e-6) << "just after the newest frame ran: the earlier pose";
    EXPECT_NEAR(WindowLoop::BlendAt(next - step / 2, next, step), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(WindowLoop::BlendAt(next, next, step), 1);
    EXPECT_FLOAT_EQ(WindowLoop::BlendAt(next + 5, next, step), 1) << "late pictures show the newest poses";
    EXPECT_FLOAT_EQ(WindowLoop::BlendAt(next - 5, next, step), 0);
    EXPECT_FLOAT_EQ(WindowLoop::BlendAt(next, next, 0), 1);
}

class WindowLoopSettingsTest : public test::EngineTest {};

TEST_F(WindowLoopSettingsTest, TheSmoothMotionSwitchActsOnTheOpenWindowAndIsKept) {
    KeyValueStore& prefs = KeyValueStore::Shared();
    HeadlessRunner host;
    {
        WindowLoop loop(host);
        loop.SetSmoothMotion(true);
        if (!loop.Open()) GTEST_SKIP() << "no window under this video driver";
        ASSERT_TRUE(Display::SetSmoothMotion(false, prefs));
        EXPECT_FALSE(loop.smoothMotion()) << "the loop draws once per step from now on";
        EXPECT_FALSE(Display::IsSmoothMotion(prefs));
        // A run started with --smooth-motion on: the window's state is what the popup shows.
        loop.SetSmoothMotion(true);
        EXPECT_TRUE(Display::IsSmoothMotion(prefs));
        EXPECT_FALSE(Display::SmoothMotionPreferred(prefs)) << "a run's own setting is not kept";
        ASSERT_TRUE(Display::SetSmoothMotion(false, prefs));
        EXPECT_FALSE(loop.smoothMotion());
        loop.Close();
    }
    EXPECT_FALSE(Display::IsSmoothMotion(prefs)) << "a closed window leaves the kept choice";
    EXPECT_EQ(KeyValueStore(dataFolder.path()).GetString(Display::k_SmoothMotionPrefsKey), "false");
}

} // namespace
} // namespace fq
