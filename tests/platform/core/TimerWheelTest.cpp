// The timer wheel: items come due at their time in the pass that reaches it, whatever the span
// of the slots and the turns of the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/TimerWheel.h"

namespace fq {
namespace {

std::vector<int> Take(TimerWheel<int>& wheel, double now) {
    std::vector<int> taken;
    wheel.TakeDue(now, [&](int item) { taken.push_back(item); });
    return taken;
}

TEST(TimerWheelTest, ItemsComeDueInThePassThatReachesTheirTime) {
    TimerWheel<int> wheel(0.01, 4);   // 16 slots of 10 ms: 0.16 s a turn
    wheel.Schedule(0.105, 1);
    wheel.Schedule(0.1, 2);
    wheel.Schedule(0.5, 3);   // more than two turns ahead
    wheel.Schedule(-1, 4);    // already due
    EXPECT_EQ(Take(wheel, 0.0), (std::vector<int>{4}));
    EXPECT_EQ(Take(wheel, 0.099), std::vector<int>{});
    EXPECT_EQ(Take(wheel, 0.1), (std::vector<int>{2})) << "the same slot keeps what is due later in it";
    EXPECT_EQ(Take(wheel, 0.105), (std::vector<int>{1}));
    EXPECT_EQ(Take(wheel, 0.33), std::vector<int>{});
    EXPECT_EQ(wheel.size(), 1u);
    EXPECT_EQ(Take(wheel, 2.0), (std::vector<int>{3})) << "a long jump of the clock looks at every slot";
    EXPECT_EQ(wheel.size(), 0u);
}

TEST(TimerWheelTest, WhatATakeSchedulesWaitsForTheNextPassWhenItIsDueAlready) {
    TimerWheel<int> wheel(0.01, 4);
    wheel.Schedule(0.05, 1);
    int calls = 0;
    wheel.TakeDue(0.05, [&](int item) {
        ++calls;
        wheel.Schedule(0.0, item + 1);    // due at once: next pass
        wheel.Schedule(0.055, item + 10);   // later in the slot being taken
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Take(wheel, 0.051), (std::vector<int>{2}));
    EXPECT_EQ(Take(wheel, 0.06), (std::vector<int>{11}));
}

TEST(TimerWheelTest, AClockThatWentBackMakesEverythingDue) {
    TimerWheel<int> wheel(0.01, 4);
    Take(wheel, 10.0);
    wheel.Schedule(10.5, 1);
    wheel.Schedule(12.0, 2);
    EXPECT_EQ(Take(wheel, 0.0).size(), 2u);   // an engine reset starts the clock at 0 again
    wheel.Schedule(0.02, 3);
    EXPECT_EQ(Take(wheel, 0.01), std::vector<int>{});
    EXPECT_EQ(Take(wheel, 0.02), (std::vector<int>{3}));
}

} // namespace
} // namespace fq
