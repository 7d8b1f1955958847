// The local event log: one JSON line per event in analytics.jsonl, in the order sent, with its
// parameters in their order; the player's switch; rotation to two files at the size cap; sessions;
// the dependency check off the main loop with its continuation on it; one line for many failures.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/analytics/AnalyticsServices.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;
using namespace std::chrono_literals;

// ordered_json keeps the keys in file order, and parse throws on a broken line, so a half-written
// line fails the test that reads it. A file that cannot be opened gives an empty list.
std::vector<nlohmann::ordered_json> ReadLines(const std::string& path) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

class LocalAnalyticsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Test", 1);
        analytics = &AnalyticsServices::UseLocal();
        // The clock reads `now` on each call, so a test moves time by changing that member; real
        // time plays no part in the stamps.
        analytics->SetClock([this] { return now; });
    }
    // The injected faults are set through static calls and not held by the fixture, so they are
    // lifted here before the base class cleans up; otherwise they could reach into a later test.
    void TearDown() override {
        FileFaultInjector::Reset();
        EngineTest::TearDown();
    }
    std::string File() const { return FileSystem::Join(dataFolder.path(), "analytics.jsonl"); }

    LocalAnalytics* analytics = nullptr;
    // 2025-06-01T12:34:56.789Z
    std::chrono::system_clock::time_point now{std::chrono::milliseconds(1748781296789)};
};

TEST_F(LocalAnalyticsTest, EachEventIsOneLineWithTimeServiceNameAndParametersInOrder) {
    AnalyticsServices::EventLog().LogEvent("Level_Start", "Level_Name", "1");
    AnalyticsServices::CustomEvents().CustomEvent("Level_Start", {{"Level_Name", std::string("1")}});
    // A number is written bare, as 120, while the text "1" above keeps its quotes.
    AnalyticsServices::EventLog().LogEvent("Level Score", "Highscore", std::int32_t{120});
    AnalyticsServices::EventLog().LogEvent(
        "Player_Died", {{"Level_Name", std::string("2")}, {"Enemy_Name", std::string("Critter")}});
    // An event without parameters still writes an empty object, and the colon in its name is kept
    // as it is.
    AnalyticsServices::CustomEvents().CustomEvent("LEVEL_COMPLETE:3");

    // Compares the raw text and not parsed lines, so key order, spacing and line ends count too.
    std::ifstream in(File());
    std::stringstream text;
    text << in.rdbuf();
    // The session number is the session's start in whole seconds: 1748781296789 ms gives
    // 1748781296, and the .789 shows in the time alone.
    const std::string session = ",\"session\":1748781296}\n";
    EXPECT_EQ(text.str(),
              "{\"time\":\"2025-06-01T12:34:56.789Z\",\"service\":\"event log\",\"name\":\"Level_Start\","
              "\"parameters\":{\"Level_Name\":\"1\"}" + session +
              "{\"time\":\"2025-06-01T12:34:56.789Z\",\"service\":\"custom event\",\"name\":\"Level_Start\","
              "\"parameters\":{\"Level_Name\":\"1\"}" + session +
              "{\"time\":\"2025-06-01T12:34:56.789Z\",\"service\":\"event log\",\"name\":\"Level Score\","
              "\"parameters\":{\"Highscore\":120}" + session +
              "{\"time\":\"2025-06-01T12:34:56.789Z\",\"service\":\"event log\",\"name\":\"Player_Died\","
              "\"parameters\":{\"Level_Name\":\"2\",\"Enemy_Name\":\"Critter\"}" + session +
              "{\"time\":\"2025-06-01T12:34:56.789Z\",\"service\":\"custom event\",\"name\":\"LEVEL_COMPLETE:3\","
              "\"parameters\":{}" + session);
}

// The two switches are independent: writing off with collection on, then writing on with
// collection off, both keep the file from being made. The one line at the end comes from the event
// sent with both on.
TEST_F(LocalAnalyticsTest, ThePlayersSwitchAndTheCollectionSwitchEachStopTheWriting) {
    analytics->SetWritingEnabled(false);
    analytics->LogEvent("Level_Start", "Level_Name", "1");
    analytics->SetWritingEnabled(true);
    analytics->SetAnalyticsCollectionEnabled(false);
    analytics->CustomEvent("Level_Start");
    EXPECT_FALSE(FileSystem::Exists(File()));
    analytics->SetAnalyticsCollectionEnabled(true);
    analytics->CustomEvent("Level_Start");
    EXPECT_EQ(ReadLines(File()).size(), 1u);
}

TEST_F(LocalAnalyticsTest, ThePlayersSwitchIsKeptInPrefsAndHoldsInTheNextSession) {
    KeyValueStore& prefs = KeyValueStore::Shared();
    EXPECT_TRUE(LocalAnalytics::KeepStatisticsPreferred(prefs)) << "on until the player says otherwise";
    // One call does two things: it stores the choice in the prefs and switches the log now in
    // service.
    ASSERT_TRUE(LocalAnalytics::SetKeepStatistics(false, prefs));
    EXPECT_FALSE(analytics->writingEnabled()) << "the event log in service stops at once";
    analytics->LogEvent("Level_Start", "Level_Name", "1");
    EXPECT_FALSE(FileSystem::Exists(File()));
    // A second store opened on the same folder has to read the value from disk, which shows that
    // the choice was saved and not just held in memory. It is kept as the text "false".
    EXPECT_EQ(KeyValueStore(dataFolder.path()).GetString(LocalAnalytics::k_KeepStatisticsPrefsKey), "false");

    // The next session's event log starts switched off.
    LocalAnalytics& next = AnalyticsServices::UseLocal();
    // From here on the test speaks to `next`, the log now in service, and no longer to
    // `analytics`.
    EXPECT_FALSE(next.writingEnabled());
    ASSERT_TRUE(LocalAnalytics::SetKeepStatistics(true, prefs));
    EXPECT_TRUE(next.writingEnabled());
    EXPECT_TRUE(AnalyticsServices::UseLocal().writingEnabled());
}

TEST_F(LocalAnalyticsTest, AFullFileIsRotatedSoTheLastTwoFilesAreKeptWithWholeLines) {
    // One of these lines takes 115 bytes, or 116 with a two-digit number. Eight make at most 928
    // bytes and nine at least 1035, so a file under this cap holds no more than eight whole lines.
    analytics->SetMaxFileBytes(1000);
    for (int i = 0; i < 60; ++i) analytics->LogEvent("Event", "n", std::int32_t{i});
    const auto current = ReadLines(File());
    const auto previous = ReadLines(File() + ".1");
    EXPECT_LE(*FileSystem::FileSize(File()), 1000u);
    EXPECT_LE(*FileSystem::FileSize(File() + ".1"), 1000u);
    EXPECT_FALSE(FileSystem::Exists(File() + ".2"));
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(previous.empty());
    // The newest events, in order, without a gap between the two files.
    EXPECT_EQ(current.back()["parameters"]["n"], 59);
    // The last number in the older file plus one must be the first in the current file, so no
    // event is lost or doubled at the moment of rotation.
    EXPECT_EQ(previous.back()["parameters"]["n"].get<int>() + 1, current.front()["parameters"]["n"].get<int>());
    // With at most eight lines in each file, no more than 16 of the 60 events remain.
    EXPECT_EQ(ReadLines(File()).size() + ReadLines(File() + ".1").size() < 60, true) << "the oldest went";
}

TEST_F(LocalAnalyticsTest, APauseLongerThanTheSessionTimeoutStartsANewSession) {
    analytics->SetSessionTimeoutDuration(30min);
    analytics->CustomEvent("a");
    // 29 minutes is within the 30 minute timeout, so "b" shares the session of "a".
    now += 29min;
    analytics->CustomEvent("b");
    now += 31min;
    analytics->CustomEvent("c");
    const auto lines = ReadLines(File());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["session"], lines[1]["session"]);
    // "c" comes 31 minutes after "b" and opens a session of its own. Sessions are numbered by
    // their start in seconds, so the numbers differ by 29 + 31 = 60 minutes, or 3600.
    EXPECT_EQ(lines[2]["session"].get<long long>(), lines[0]["session"].get<long long>() + 60 * 60);
}

TEST_F(LocalAnalyticsTest, UserPropertiesGoWithTheEventsOnceSet) {
    analytics->CustomEvent("before");
    analytics->SetUserProperty(EventLogService::k_UserPropertySignUpMethod, "Google");
    analytics->CustomEvent("after");
    const auto lines = ReadLines(File());
    // A property is added to lines written after it is set; the line already in the file is not
    // touched.
    EXPECT_FALSE(lines[0].contains("userProperties"));
    EXPECT_EQ(lines[1]["userProperties"]["sign_up_method"], "Google");
}

TEST_F(LocalAnalyticsTest, TheDependencyCheckAnswersOnTheMainLoopWithTheAppInPlace) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::optional<DependencyStatus> status;
    std::thread::id answeredOn;
    bool appThere = false;
    // The callback writes to locals of this test by reference, so the test has to keep stepping
    // frames until it has run.
    analytics->CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        status = s;
        answeredOn = std::this_thread::get_id();
        // Looked up inside the callback, because the app must be in place by the time the
        // continuation runs and not some time later.
        appThere = analytics->DefaultApp() != nullptr;
    });
    // The answer waits for a frame to start, however quick the worker is.
    for (int i = 0; i < 200 && !status; ++i) {
        // The sleep gives the worker time and the Step delivers its answer. The limit of 200
        // rounds turns an answer that never comes into a failed ASSERT and not an endless wait.
        std::this_thread::sleep_for(1ms);
        Engine::Instance().Step();
    }
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, DependencyStatus::Available);
    EXPECT_EQ(answeredOn, mainThread);
    EXPECT_TRUE(appThere);
}

TEST_F(LocalAnalyticsTest, WithoutADataFolderTheCheckReportsMissingAndNoApp) {
    // A plain file stands where a folder would be needed, so creating a folder beneath it fails
    // whatever rights the test runs with.
    std::ofstream(dataFolder.path() + "/a-file") << "x";
    AppPaths::SetDataFolder(dataFolder.path() + "/a-file/fetchquest");   // cannot be made
    Log::SetEchoToStderr(false);
    std::optional<DependencyStatus> status;
    analytics->CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    for (int i = 0; i < 200 && !status; ++i) {
        std::this_thread::sleep_for(1ms);
        Engine::Instance().Step();
    }
    // Switched back on before the ASSERT, which would leave the function at once on failure and
    // keep the echo off for later tests.
    Log::SetEchoToStderr(true);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, DependencyStatus::UnavailableMissing);
    EXPECT_STREQ(ToString(*status), "UnavailableMissing");
    EXPECT_EQ(analytics->DefaultApp(), nullptr);
}

TEST_F(LocalAnalyticsTest, FailingWritesAreLoggedOnceUntilOneSucceeds) {
    FileFaultInjector::FailEvery(FileStep::Write);
    for (int i = 0; i < 20; ++i) analytics->CustomEvent("lost");
    EXPECT_EQ(Log::Count("Analytics: events are not kept"), 1u);
    // The file may be absent or empty after failed writes; value_or(0) accepts both.
    EXPECT_EQ(FileSystem::FileSize(File()).value_or(0), 0u) << "no half lines";
    FileFaultInjector::Reset();
    // One successful write ends the run of failures, so the next failure is logged again and the
    // count goes from 1 to 2.
    analytics->CustomEvent("kept");
    FileFaultInjector::FailEvery(FileStep::Write);
    analytics->CustomEvent("lost again");
    EXPECT_EQ(Log::Count("Analytics: events are not kept"), 2u);
    // The lost events are not held back and written later: after 22 events the file has the one
    // line that succeeded.
    ASSERT_EQ(ReadLines(File()).size(), 1u);
    EXPECT_EQ(ReadLines(File())[0]["name"], "kept");
}

} // namespace
} // namespace fq
