// File writes off the main loop: the newest job wins, waits see every job done, lines reach the
// log on the main thread, and scene changes, the engine's reset and destruction wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/AppLifecycle.h"
#include "platform/core/BackgroundWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace fq {
namespace {

using namespace std::chrono_literals;

/// Holds the worker inside a job until released, so that jobs can be queued behind it.
class Gate {
public:
    // The returned job holds a pointer to this gate and its own copy of notes, so the gate must
    // outlive the job's run. Tests that leave the run to the writer's destructor declare the gate
    // before the writer.
    BackgroundWriter::Job Job(WriteNotes notes = {}) {
        return [this, notes] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            // The wait lets go of the mutex while it blocks, which is what allows Open to take it.
            // The flag is checked first, so a gate opened before the job starts lets the job
            // straight through.
            m_changed.wait(lock, [&] { return m_open; });
            return notes;
        };
    }
    // Returns at once if the job has already entered. Neither flag is ever set back, so a gate
    // holds one job once; a second job from an opened gate would not stop.
    void WaitUntilEntered() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_entered; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex: otherwise the change could fall between a waiter's check of the
        // flag and its sleep, and the wake-up would be missed.
        m_open = true;
        // The held job and WaitUntilEntered share one condition variable with different
        // conditions, so everyone is woken and checks their own flag.
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false, m_open = false;
};

class BackgroundWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        // The log's capture is shared by the whole process, so it is emptied here for the line
        // counts in each test to start from zero.
        Log::ClearCapture();
    }
    void TearDown() override { Log::SetEchoToStderr(true); }
};

TEST_F(BackgroundWriterTest, OnlyTheNewestWaitingJobRunsAndAWaitSeesItDone) {
    BackgroundWriter writer(BackgroundWriter::Mode::Thread);
    Gate gate;
    std::vector<int> ran; // touched by the worker only until Wait returns
    writer.Submit(gate.Job());
    // Without this wait the gate job could still be queued when record 1 arrives and be replaced
    // by it. That would make five dropped jobs instead of four, with nothing holding the worker.
    gate.WaitUntilEntered();
    // The record number is captured by value, so each job keeps its own; a reference would outlive
    // the loop variable.
    for (int record = 1; record <= 5; ++record) writer.Submit([&ran, record] {
        ran.push_back(record);
        return WriteNotes{};
    });
    EXPECT_FALSE(writer.Idle());
    gate.Open();
    writer.Wait();
    EXPECT_TRUE(writer.Idle());
    EXPECT_EQ(ran, std::vector<int>{5}) << "records 1 to 4 were replaced while they waited";
    // Six jobs were submitted: the gate's job and record 5 ran, and records 1 to 4 were dropped,
    // so 2 + 4 accounts for all of them.
    EXPECT_EQ(writer.JobsRun(), 2u);
    EXPECT_EQ(writer.JobsDropped(), 4u);
}

TEST_F(BackgroundWriterTest, JobsRunOffTheCallersThreadAndTheirLinesAreLoggedOnIt) {
    BackgroundWriter writer(BackgroundWriter::Mode::Thread);
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    writer.Submit([&] {
        ranOn = std::this_thread::get_id();
        return WriteNotes{{LogLevel::Error, "disk on fire"}, {LogLevel::Info, "second line"}};
    });
    // Not logged from the worker: the log belongs to the main thread.
    while (!writer.Idle()) std::this_thread::sleep_for(1ms);
    // Being idle means the job is done, not that its lines are logged. They stay with the writer
    // until the main thread asks for them, and polling Idle, unlike Wait, does not do that.
    EXPECT_TRUE(Log::Lines().empty());
    writer.DeliverNotes();
    EXPECT_NE(ranOn, caller);
    ASSERT_EQ(Log::Lines().size(), 2u);
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(Log::Lines()[0].text, "disk on fire");
    EXPECT_EQ(Log::Lines()[1].text, "second line");
    writer.DeliverNotes();
    EXPECT_EQ(Log::Lines().size(), 2u) << "each line once";
}

TEST_F(BackgroundWriterTest, InlineModeRunsTheJobInsideSubmit) {
    BackgroundWriter writer(BackgroundWriter::Mode::Inline);
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    writer.Submit([&] {
        ranOn = std::this_thread::get_id();
        return WriteNotes{{LogLevel::Warning, "written at once"}};
    });
    // No Wait and no DeliverNotes is needed here: when Submit returns, the job has run and its
    // line is already in the log.
    EXPECT_EQ(ranOn, caller);
    EXPECT_TRUE(writer.Idle());
    EXPECT_EQ(Log::Count("written at once"), 1u);
    EXPECT_EQ(writer.JobsRun(), 1u);
}

TEST_F(BackgroundWriterTest, TheDefaultModeIsAThreadAndCanBeSetForTests) {
    EXPECT_EQ(BackgroundWriter::DefaultMode(), BackgroundWriter::Mode::Thread);
    BackgroundWriter::SetDefaultMode(BackgroundWriter::Mode::Inline);
    BackgroundWriter inlineWriter;
    // The default is shared by all writers, so it is put back before the checks. A writer takes
    // its mode when it is built, which is why inlineWriter stays Inline after this line.
    BackgroundWriter::SetDefaultMode(BackgroundWriter::Mode::Thread);
    EXPECT_EQ(inlineWriter.mode(), BackgroundWriter::Mode::Inline);
    EXPECT_EQ(BackgroundWriter().mode(), BackgroundWriter::Mode::Thread);
}

TEST_F(BackgroundWriterTest, DestructionFinishesTheRunningAndTheWaitingJob) {
    // The counter, the gate and the thread are declared outside the block because the jobs and the
    // opener still use them while the writer's destructor runs.
    std::atomic<int> done{0};
    Gate gate;
    std::thread opener;
    {
        BackgroundWriter writer(BackgroundWriter::Mode::Thread);
        writer.Submit(gate.Job({{LogLevel::Info, "first"}}));
        gate.WaitUntilEntered();
        writer.Submit([&] {
            ++done;
            return WriteNotes{{LogLevel::Info, "last"}};
        });
        // The gate has to be opened from another thread, since this one is about to block in the
        // destructor. The delay makes it likely that the destructor is already waiting by then.
        opener = std::thread([&] {
            std::this_thread::sleep_for(20ms);
            gate.Open();
        });
    } // the destructor waits for both jobs, so for the opener's Open()
    // A std::thread that is still joinable when destroyed ends the program, so it must be joined
    // before the test returns.
    opener.join();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Log::Count("first"), 1u);
    EXPECT_EQ(Log::Count("last"), 1u);
}

TEST_F(BackgroundWriterTest, AThrowingJobIsOneErrorLine) {
    BackgroundWriter writer(BackgroundWriter::Mode::Thread);
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void and would not fit a job.
    writer.Submit([]() -> WriteNotes { throw std::bad_alloc(); });
    writer.Wait();
    EXPECT_EQ(Log::Count("A background write failed"), 1u);
    writer.Submit([] { return WriteNotes{}; }); // still works
    writer.Wait();
    // The job that threw counts as run, so the total is 2.
    EXPECT_EQ(writer.JobsRun(), 2u);
}

/// A scene with nothing in it, for the scene changes below.
class EmptySceneBuilder : public SceneBuilder {
public:
    // Finished on the first call, so a background load of this scene can complete within a single
    // engine step.
    bool Build(Scene&, int) override { return true; }
    float Progress() const override { return 1; }
    std::vector<GameObject*> BuiltRoots() const override { return {}; }
};

class BackgroundWriterEngineTest : public BackgroundWriterTest {
protected:
    void SetUp() override {
        BackgroundWriterTest::SetUp();
        Engine::Instance().Reset();
        SceneManager::Reset();
        SceneManager::AddSource("test.backgroundWriter", [](const std::string& name) -> std::unique_ptr<SceneBuilder> {
            // A source answers only for names it knows and returns null for others.
            if (name != "WriterTestScene") return nullptr;
            return std::make_unique<EmptySceneBuilder>();
        });
    }
    void TearDown() override {
        Engine::Instance().Reset();
        SceneManager::Reset();
        // The base class comes last because it turns the console echo back on; lines logged by the
        // resets stay quiet.
        BackgroundWriterTest::TearDown();
    }

    /// A write that takes a while, as on a slow disk.
    void SubmitSlowWrite(BackgroundWriter& writer) {
        writer.Submit([this] {
            std::this_thread::sleep_for(30ms);
            // Set after the sleep, so a true value shows that the caller waited for the whole job
            // and not just for its start.
            written = true;
            return WriteNotes{{LogLevel::Warning, "written slowly"}};
        });
    }

    std::atomic<bool> written{false};
};

TEST_F(BackgroundWriterEngineTest, TheEndOfAFrameLogsFinishedWritesWithoutWaiting) {
    BackgroundWriter writer(BackgroundWriter::Mode::Thread);
    Gate gate;
    writer.Submit(gate.Job({{LogLevel::Info, "held"}}));
    gate.WaitUntilEntered();
    Engine::Instance().Step(); // returns although the write is held
    EXPECT_FALSE(writer.Idle());
    gate.Open();
    while (!writer.Idle()) std::this_thread::sleep_for(1ms);
    // The write ended after the first step, so its line is still held back; the end of the next
    // step logs it.
    EXPECT_EQ(Log::Count("held"), 0u);
    Engine::Instance().Step();
    EXPECT_EQ(Log::Count("held"), 1u);
}

/// What waits for every writer: quitting (the engine's reset), a scene change at once or at the
/// end of a background load, the app going to the background, and WaitForAll itself.
struct WaitCase {
    const char* name;
    // A plain function pointer, so a case can only be a lambda without captures. It cannot be
    // handed the test's writer and has to reach it through the code that waits for all writers.
    void (*act)();
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class BackgroundWriterWaitTest : public BackgroundWriterEngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(BackgroundWriterWaitTest, EveryPendingWriteIsDoneAndLogged) {
    BackgroundWriter writer(BackgroundWriter::Mode::Thread);
    SubmitSlowWrite(writer);
    GetParam().act();
    EXPECT_TRUE(written);
    EXPECT_TRUE(writer.Idle());
    EXPECT_EQ(Log::Count("written slowly"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundWriterWaitTest,
    ::testing::Values(WaitCase{"engineReset", [] { Engine::Instance().Reset(); }},
                      WaitCase{"sceneLoadNow", [] { ASSERT_TRUE(SceneManager::LoadSceneNow("WriterTestScene")); }},
                      WaitCase{"backgroundSceneActivation",
                               [] {
                                   auto op = SceneManager::LoadSceneAsync("WriterTestScene");
                                   Engine::Instance().Step(); // built and activated at the end of the frame
                                   // A failed ASSERT leaves only this lambda; the test body
                                   // carries on with its own checks. The null check comes first so
                                   // that a refused load is a failure and not a crash.
                                   ASSERT_TRUE(op && op->isDone);
                               }},
                      WaitCase{"appSuspended", [] { AppLifecycle::NotifySuspended(); }},
                      WaitCase{"waitForAll", [] { BackgroundWriter::WaitForAll(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fq
