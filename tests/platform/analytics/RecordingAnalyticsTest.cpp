// The recording double: every event of both services in one ordered list, shown as a test table
// writes them; set-up calls recorded; the dependency check answers with the status the test set,
// on the main loop.
#include <gtest/gtest.h>

#include "platform/analytics/AnalyticsServices.h"
#include "platform/analytics/RecordingAnalytics.h"
#include "platform/core/Engine.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;

// Fixture for the tests of the recording double. Both services are reached through
// AnalyticsServices, as callers reach them, while the test keeps its own shared pointer to the
// same double to read what arrived.
class RecordingAnalyticsTest : public EngineTest {
protected:
    // The base set-up runs first, because the scene is created on the engine it prepares. A new
    // double per test means its lists start without events or calls of an earlier test.
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Test", 1);
        recording = std::make_shared<RecordingAnalytics>();
        AnalyticsServices::Use(recording);
    }
    std::shared_ptr<RecordingAnalytics> recording;
};

// The calls alternate between the two services, so two lists joined one after the other would not
// give the expected order.
TEST_F(RecordingAnalyticsTest, EventsOfBothServicesAreKeptInTheOrderSent) {
    AnalyticsServices::EventLog().LogEvent("Level_Start", "Level_Name", "12");
    AnalyticsServices::CustomEvents().CustomEvent("Level_Start", {{"Level_Name", std::string("12")}});
    AnalyticsServices::CustomEvents().CustomEvent("LEVEL_COMPLETE:12");
    // The value's type shows in the text: the int32 250 is written bare, while the string "12"
    // keeps its quotes.
    AnalyticsServices::EventLog().LogEvent("Level Score", "Highscore", std::int32_t{250});
    EXPECT_EQ(recording->EventTexts(),
              (std::vector<std::string>{"event log: Level_Start {\"Level_Name\":\"12\"}",
                                        "custom event: Level_Start {\"Level_Name\":\"12\"}",
                                        "custom event: LEVEL_COMPLETE:12", "event log: Level Score {\"Highscore\":250}"}));
    // With the double in use there is no local implementation to hand out, so this pointer is
    // null.
    EXPECT_EQ(AnalyticsServices::local(), nullptr);
}

TEST_F(RecordingAnalyticsTest, TheCheckAnswersWithTheSetStatusAtTheNextFrame) {
    struct Case {
        DependencyStatus status;
        bool app;
    };
    // The unavailable status goes first, so the missing default app is checked before an available
    // answer has been given.
    for (const Case c : {Case{DependencyStatus::UnavailableUpdating, false}, Case{DependencyStatus::Available, true}}) {
        recording->dependencyStatus = c.status;
        std::optional<DependencyStatus> heard;
        // The callback writes to a local of this loop pass, so the answer has to arrive in the
        // Step below, before that local is gone.
        AnalyticsServices::EventLog().CheckAndFixDependenciesAsync([&](DependencyStatus s) { heard = s; });
        EXPECT_FALSE(heard);
        Engine::Instance().Step();
        ASSERT_TRUE(heard);
        EXPECT_EQ(*heard, c.status);
        EXPECT_EQ(recording->DefaultApp() != nullptr, c.app);
    }
    AnalyticsServices::EventLog().SetAnalyticsCollectionEnabled(true);
    AnalyticsServices::EventLog().SetUserProperty(EventLogService::k_UserPropertySignUpMethod, "Google");
    // The duration is recorded in milliseconds: 30 minutes * 60 * 1000 = 1800000.
    AnalyticsServices::EventLog().SetSessionTimeoutDuration(std::chrono::minutes(30));
    EXPECT_EQ(recording->calls,
              (std::vector<std::string>{"CheckAndFixDependenciesAsync", "CheckAndFixDependenciesAsync",
                                        "SetAnalyticsCollectionEnabled true", "SetUserProperty sign_up_method Google",
                                        "SetSessionTimeoutDuration 1800000"}));
}

} // namespace
} // namespace fq
