// The analytics start-up on the recording services (available or not), and the event table:
// each moment of a level sends exactly its events, in their order, with their parameters.
#include <gtest/gtest.h>

#include "../level/LevelFixture.h"
#include "analytics/AnalyticsController.h"
#include "level/LevelCompleteCtrl.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/analytics/RecordingAnalytics.h"

namespace fq::test {
namespace {

// Runs the analytics controller and a level against a recording service, then compares what was
// recorded with exact lists, so a missing, extra or reordered entry fails. Both fixtures install a
// new recorder after the base set-up and keep a shared pointer to it, which lets a test change its
// answers beforehand and read its records afterwards. The start-up tests advance frame by frame,
// because the dependency check begins in one frame and its result is handled in the next. The
// event test plays the moments of one level in sequence and empties the recorded events after
// each, so every expectation covers a single moment.
class AnalyticsControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Boot", 0);
        recording = std::make_shared<RecordingAnalytics>();
        AnalyticsServices::Use(recording);
    }
    AnalyticsController* Start() {
        AnalyticsController* c = Engine::Instance().CreateObject("AnalyticsController")->AddComponent<AnalyticsController>();
        RunFrames(1);   // the start: the check begins
        return c;
    }
    std::shared_ptr<RecordingAnalytics> recording;
};

TEST_F(AnalyticsControllerTest, AnAvailableServiceIsStartedOnTheMainLoopWithoutIdentifiers) {
    AnalyticsController* c = Start();
    EXPECT_FALSE(c->initialized());
    RunFrames(1);   // the continuation
    EXPECT_TRUE(c->initialized());
    EXPECT_TRUE(c->hasApp());
    // The whole list is compared, so a call that passed along an identifier would show up here as
    // an extra entry.
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"CheckAndFixDependenciesAsync", "SetAnalyticsCollectionEnabled true",
                                                          "SetSessionTimeoutDuration 1800000"}));
    EXPECT_TRUE(Log::Contains("Enabling data collection."));
    RunFrames(5);
    // Five more frames must leave the count at three: the start-up runs once and is not repeated
    // per frame.
    EXPECT_EQ(recording->calls.size(), 3u);
}

TEST_F(AnalyticsControllerTest, AFailedCheckLeavesItUninitialisedWithOneErrorLine) {
    // Set before Start(), since the check begins in the frame that Start() runs.
    recording->dependencyStatus = DependencyStatus::UnavailableMissing;
    AnalyticsController* c = Start();
    RunFrames(2);
    EXPECT_FALSE(c->initialized());
    EXPECT_FALSE(c->hasApp());
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"CheckAndFixDependenciesAsync"}));
    std::size_t errors = 0;
    // The comparison adds 1 for an error line and 0 for any other, so the sum is the number of
    // error lines.
    for (const LogLine& line : Log::Lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(Log::Contains("Could not resolve all event log dependencies: UnavailableMissing"));
}

// ---- the event table ------------------------------------------------------------------------------

class EventTableTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        recording = std::make_shared<RecordingAnalytics>();
        AnalyticsServices::Use(recording);
    }
    /// The events sent since the last call.
    std::vector<std::string> Sent() {
        // The texts are taken before the clear, which empties the events only; the recorder's list
        // of calls stays.
        std::vector<std::string> texts = recording->EventTexts();
        recording->events.clear();
        return texts;
    }
    std::shared_ptr<RecordingAnalytics> recording;
};

TEST_F(EventTableTest, EachMomentOfALevelSendsItsEventsInOrder) {
    const std::vector<std::string> none;
    // This old highscore comes back in the last expectation: the run scores 150, yet the event
    // must still say 70.
    Data().highscores[1] = 70;
    Build();
    Engine& e = Engine::Instance();
    // The panel stays unplaced and inactive while its fields are filled in, so the screen cannot
    // start with default values; its own events are expected only after the level is completed.
    GameObject* panel = e.CreateUnplacedObject("LevelCompletePanel", nullptr, nullptr);
    panel->SetActive(false);
    auto* screen = panel->AddComponent<LevelCompleteCtrl>();
    screen->levelNumber = 1;
    screen->ScoreForOneStar = 1;
    screen->ScoreForTwoStars = 100;
    screen->ScoreForThreeStars = 200;
    e.Place(*panel);
    gc->ui.PanelLevelCompleteMenu = panel->ref();

    RunFrames(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"event log: Level_Start {\"Level_Name\":\"1\"}",
                                                "custom event: Level_Start {\"Level_Name\":\"1\"}"}));
    ASSERT_GT(FramesUntilMove(), 0);
    EXPECT_EQ(Sent(), none);

    // The drowning events are expected as soon as the call returns. The moments below go through
    // Invoke, so they need a frame to run even with a delay of 0.
    gc->PlayerDrowned(player->ref());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"event log: Player_Drowned {\"Level_Name\":\"1\"}",
                                                "custom event: Player_Drowned {\"Level_Name\":\"1\"}"}));

    // No enemy touches the player here, so the name that the death event reports is set by hand.
    gc->enemyName = "Beetle";
    gc->Invoke("RestartLevel", 0);
    RunFrames(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "event log: Player_Died {\"Level_Name\":\"1\",\"Enemy_Name\":\"Beetle\"}",
                          "custom event: Player_Died {\"Level_Name\":\"1\",\"Enemy_Name\":\"Beetle\"}"}));

    gc->Invoke("GameOverLives", 0);
    RunFrames(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"event log: Game_Over {\"Level_Name\":\"1\"}",
                                                "custom event: Game_Over {\"Level_Name\":\"1\"}"}));
    gc->Invoke("GameOverTime", 0);
    RunFrames(1);
    // Running out of time goes to the event log alone, without the custom event that accompanies
    // the other moments.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"event log: Ran_out_of_time {\"Level_Name\":\"1\"}"}));

    // The complete screen: the level's events a second after the finish, then at the screen's
    // start the custom event first and the highscore as it stood before this run.
    Data().score = 150;
    // The death and game-over steps above ran on this same level, so the state is put back to Move
    // before the finish.
    gc->currentState = GameState::Move;
    gc->LevelComplete();
    // The frames have to cover both the one-second wait and the start of the screen, as all four
    // events are expected in one list.
    RunFrames(32);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"event log: Level_Complete {\"Level_Name\":\"1\"}",
                                                "custom event: Level_Complete {\"Level_Name\":\"1\"}",
                                                "custom event: LEVEL_COMPLETE:1", "event log: Level Score {\"Highscore\":70}"}));
}

} // namespace
} // namespace fq::test
