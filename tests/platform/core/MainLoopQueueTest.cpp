// The main loop's queue: work runs at the start of a frame, in order, at its time (also while the
// game clock is held), work from other threads runs on the main thread, and a reset drops it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MainLoopQueue.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;

class MainLoopQueueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Test", 1);
    }
    std::vector<std::string> ran;
};

TEST_F(MainLoopQueueTest, PostedWorkRunsAtTheNextFrameInOrderAndWorkItPostsWaitsAFrame) {
    MainLoopQueue::Post([&] { ran.push_back("a"); });
    MainLoopQueue::Post([&] {
        ran.push_back("b");
        MainLoopQueue::Post([&] { ran.push_back("posted by b"); });
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs at the call";
    Engine::Instance().Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    Engine::Instance().Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "posted by b"}));
    EXPECT_EQ(MainLoopQueue::PendingCount(), 0u);
}

TEST_F(MainLoopQueueTest, DelayedWorkRunsAtItsTimeInTimeOrderAlsoWhileTheClockIsHeld) {
    Time::SetTimeScale(0);   // a video holds the game clock; the services' time goes on
    MainLoopQueue::PostAfter(0.2, [&] { ran.push_back("late"); });
    MainLoopQueue::PostAfter(0.1, [&] { ran.push_back("early 1"); });
    MainLoopQueue::PostAfter(0.1, [&] { ran.push_back("early 2"); });
    MainLoopQueue::Post([&] { ran.push_back("now"); });
    Engine::Instance().Step();   // 1/30 s
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    Engine::Instance().Step();   // 2/30 s
    EXPECT_EQ(ran.size(), 1u);
    Engine::Instance().Step();   // 0.1 s
    Engine::Instance().Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "early 1", "early 2"}));
    for (int i = 0; i < 3; ++i) Engine::Instance().Step();   // 0.233 s
    EXPECT_EQ(ran.back(), "late");
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(MainLoopQueueTest, WorkPostedFromAnotherThreadRunsOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker([&] { MainLoopQueue::Post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    Engine::Instance().Step();
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(MainLoopQueueTest, AFreshEngineDropsWaitingWork) {
    MainLoopQueue::Post([&] { ran.push_back("dropped"); });
    MainLoopQueue::PostAfter(5, [&] { ran.push_back("dropped too"); });
    Engine::Instance().Reset();
    Engine::Instance().CreateScene("Again", 1);
    for (int i = 0; i < 200; ++i) Engine::Instance().Step();
    EXPECT_TRUE(ran.empty());
}

} // namespace
} // namespace fq
