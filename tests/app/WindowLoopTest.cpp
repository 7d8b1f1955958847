// The window loop's place of a picture between two logic frames (the loop itself runs under Xvfb
// in the windowed end-to-end tests).
#include <gtest/gtest.h>

#include "app/WindowLoop.h"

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

} // namespace
} // namespace fq
