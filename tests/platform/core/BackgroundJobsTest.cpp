// Work done ahead on the worker thread: taken when finished, waited for while running, done on
// the spot while queued; queued work and untaken results go when the queue stops.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/core/BackgroundJobs.h"

namespace fq {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundJobsTest, AResultIsTakenOnceWhetherFinishedRunningOrQueued) {
    BackgroundJobs<int> jobs;
    std::atomic<bool> release{false};
    // The first job holds the worker, so the others stay queued until released.
    EXPECT_TRUE(jobs.Add("slow", [&] {
        while (!release) std::this_thread::sleep_for(1ms);
        return 1;
    }));
    EXPECT_TRUE(jobs.Add("queued", [] { return 2; }));
    EXPECT_FALSE(jobs.Add("queued", [] { return 99; })) << "one job a key";
    EXPECT_TRUE(jobs.Busy("queued"));
    EXPECT_FALSE(jobs.Finished("queued"));

    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    EXPECT_TRUE(jobs.Add("here", [&] {
        ranOn = std::this_thread::get_id();
        return 3;
    }));
    EXPECT_EQ(jobs.Take("here"), 3) << "a queued job is done by whoever needs it";
    EXPECT_EQ(ranOn, caller);
    EXPECT_FALSE(jobs.Has("here"));

    release = true;
    EXPECT_EQ(jobs.Take("slow"), 1) << "a running job is waited for";
    while (!jobs.Finished("queued")) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(jobs.Busy("queued"));
    EXPECT_EQ(jobs.Take("queued"), 2);
    EXPECT_EQ(jobs.Take("queued"), std::nullopt);
    EXPECT_EQ(jobs.Take("never added"), std::nullopt);
}

TEST(BackgroundJobsTest, AHeldWorkerStartsNothingUntilLetGo) {
    BackgroundJobs<int> jobs;
    jobs.Hold(true);
    std::atomic<bool> ran{false};
    jobs.Add("waits", [&] {
        ran = true;
        return 1;
    });
    std::this_thread::sleep_for(20ms);   // time the worker would have used: it must not have
    EXPECT_FALSE(ran);
    EXPECT_TRUE(jobs.Busy("waits"));
    EXPECT_EQ(jobs.Add("taken", [] { return 2; }), true);
    EXPECT_EQ(jobs.Take("taken"), 2) << "a queued job is still done on the spot";
    jobs.Hold(false);
    while (!jobs.Finished("waits")) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(jobs.Take("waits"), 1);
}

TEST(BackgroundJobsTest, StoppingDropsQueuedWorkAndUntakenResults) {
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    {
        BackgroundJobs<std::shared_ptr<int>> jobs;
        jobs.Add("made", [owned = std::move(alive)]() mutable { return std::move(owned); });
        while (!jobs.Finished("made")) std::this_thread::sleep_for(1ms);
        EXPECT_FALSE(watch.expired()) << "held by the finished job";
        std::atomic<int> runs{0};
        jobs.Add("block", [&] {
            std::this_thread::sleep_for(20ms);
            return std::shared_ptr<int>();
        });
        jobs.Add("dropped", [&] {
            ++runs;
            return std::shared_ptr<int>();
        });
        jobs.Stop();
        EXPECT_TRUE(watch.expired()) << "an untaken result goes with the queue";
        EXPECT_EQ(runs, 0) << "queued work never runs after Stop";
        EXPECT_FALSE(jobs.Has("dropped"));
        // The queue works again after a stop.
        jobs.Add("again", [] { return std::make_shared<int>(7); });
        EXPECT_EQ(*jobs.Take("again").value(), 7);
    }
}

} // namespace
} // namespace fq
