// Pause: the panel from the pause button, Escape or the gamepad's Start, the frozen clock, the
// totals it shows, saving when it opens and when the app goes to the background, the controls
// it hides and gives back, and the router's music and sound switches.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "level/PauseCtrl.h"
#include "level/Router.h"
#include "music/MusicTestSupport.h"
#include "platform/core/AppLifecycle.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace fq {
namespace {

using test::RunFrames;

class PauseTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Build();
        Engine& e = Engine::Instance();
        GameObject* panel = e.CreateUnplacedObject("PausePanel", nullptr, hud);
        panel->SetActive(false);
        coinsText = e.CreateObject("Coins", nullptr, panel)->AddComponent<Text>();
        bonesText = e.CreateObject("Bones", nullptr, panel)->AddComponent<Text>();
        auto* totals = panel->AddComponent<PauseCtrl>();
        totals->coinsCollectedTotal = coinsText;
        totals->bonesCollectedTotal = bonesText;
        router = panel->AddComponent<Router>();
        e.Place(*panel);
        gc->ui.panelPause = panel->ref();
        completeScreen = e.CreateObject("LevelCompletePanel");
        completeScreen->SetActive(false);
        gc->ui.PanelLevelCompleteMenu = completeScreen->ref();
        RunFrames(1);
    }
    void TearDown() override {
        Input::Reset();
        LevelTest::TearDown();
    }

    bool Open() const { return gc->ui.panelPause->activeSelf(); }
    /// One frame with `press` going down (a key or pad button), then let go.
    void Tap(void (*press)(bool)) {
        Input::BeginFrame();
        press(true);
        RunFrames(1);
        Input::BeginFrame();
        press(false);
        RunFrames(1);
    }
    static void Escape(bool down) { Input::SetKey("escape", down); }
    static void Start(bool down) { Input::SetGamepadButton("start", down); }
    /// The record as the save file holds it.
    GameData Saved() {
        const GameData now = Data();
        DataCtrl::Instance()->Read();
        const GameData saved = Data();
        Data() = now;
        return saved;
    }

    Text* coinsText = nullptr;
    Text* bonesText = nullptr;
    Router* router = nullptr;
    GameObject* completeScreen = nullptr;
};

TEST_F(PauseTest, ThePanelStopsTheClockAndResumeLetsItRun) {
    ASSERT_GT(FramesUntilMove(), 0);
    router->ShowPausePanel();
    EXPECT_TRUE(Open());
    EXPECT_TRUE(gc->isPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);   // at once, not at the next frame
    EXPECT_FALSE(pause->interactable);
    const double frozen = Time::time();
    RunFrames(60);
    EXPECT_EQ(Time::time(), frozen);
    router->HidePausePanel();
    EXPECT_FALSE(Open());
    EXPECT_FALSE(gc->isPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(pause->interactable);
}

TEST_F(PauseTest, PauseOnTheLevelCompleteScreenDoesNothing) {
    ASSERT_GT(FramesUntilMove(), 0);
    completeScreen->SetActive(true);
    gc->ShowPausePanel();
    Tap(Escape);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(gc->isPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseTest, PauseDuringTheCountdownFreezesItAndResumeGoesOnWhereItStopped) {
    RunFrames(30);
    ASSERT_GT(gc->TimeToStart(), 0);
    gc->ShowPausePanel();
    const float left = gc->TimeToStart();
    RunFrames(90);
    EXPECT_EQ(gc->TimeToStart(), left);
    EXPECT_EQ(gc->currentState, GameState::Loading);
    gc->HidePausePanel();
    // The controls were hidden by the countdown: resuming does not show them early.
    EXPECT_FALSE(controls->activeSelf());
    const int frames = FramesUntilMove();
    EXPECT_NEAR(frames, left / GameCtrl::k_CountdownSpeed * 30, 2);
    EXPECT_TRUE(controls->activeSelf());
}

TEST_F(PauseTest, ResumeGivesTheControlsBackOnlyIfTheyWereShowing) {
    ASSERT_GT(FramesUntilMove(), 0);
    ASSERT_TRUE(controls->activeSelf());
    gc->ShowPausePanel();
    EXPECT_FALSE(controls->activeSelf());
    gc->HidePausePanel();
    EXPECT_TRUE(controls->activeSelf());
}

TEST_F(PauseTest, OpeningShowsTheTotalsOfNowAndSaves) {
    ASSERT_GT(FramesUntilMove(), 0);
    Data().coins = 5;
    Data().bones = 7;
    gc->ShowPausePanel();
    EXPECT_EQ(coinsText->text, "5");
    EXPECT_EQ(bonesText->text, "7");
    EXPECT_EQ(Saved().coins, 5);
    gc->HidePausePanel();
    Data().coins = 12;   // coins collected since
    Data().bones = 6;
    gc->ShowPausePanel();
    EXPECT_EQ(coinsText->text, "12");
    EXPECT_EQ(bonesText->text, "6");
    EXPECT_EQ(Saved().bones, 6);
}

TEST_F(PauseTest, EscapeAndTheGamepadsStartOpenAndCloseThePanel) {
    ASSERT_GT(FramesUntilMove(), 0);
    Tap(Escape);
    EXPECT_TRUE(Open());
    Tap(Escape);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(gc->isPaused);
    Tap(Start);
    EXPECT_TRUE(Open());
    Tap(Start);
    EXPECT_FALSE(Open());
    // Where the pause button cannot pause (a dialogue, the death sequence), neither can a key.
    pause->interactable = false;
    Tap(Escape);
    EXPECT_FALSE(Open());
}

TEST_F(PauseTest, HidingWithoutThePanelOpenLeavesADialoguesPauseAlone) {
    ASSERT_GT(FramesUntilMove(), 0);
    gc->isPaused = true;   // a dialogue box holds the clock
    gc->HidePausePanel();
    EXPECT_TRUE(gc->isPaused);
}

TEST_F(PauseTest, GoingToTheBackgroundSavesAndHoldsARunningLevel) {
    ASSERT_GT(FramesUntilMove(), 0);
    Data().coins = 9;
    AppLifecycle::NotifySuspended();
    EXPECT_TRUE(Open());
    EXPECT_EQ(Saved().coins, 9);
    Data().coins = 10;
    AppLifecycle::NotifySuspended();   // again while paused: still saved
    EXPECT_TRUE(Open());
    EXPECT_EQ(Saved().coins, 10);
    gc->HidePausePanel();

    // In the death sequence nothing can pause, but the record is still kept.
    pause->interactable = false;
    Data().coins = 11;
    AppLifecycle::NotifySuspended();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Saved().coins, 11);
}

TEST_F(PauseTest, TheLevelStopsListeningWhenItsSceneEnds) {
    ASSERT_GT(FramesUntilMove(), 0);
    Engine::Instance().UnloadScene(*Engine::Instance().FindScene("1"));
    AppLifecycle::NotifySuspended();   // nothing left to tell; no crash
    SUCCEED();
}

TEST_F(PauseTest, SetPauseOpensThePanelAfterAShortWait) {
    ASSERT_GT(FramesUntilMove(), 0);
    gc->CallOperation("SetPause");
    RunFrames(22);
    EXPECT_FALSE(Open());
    RunFrames(4);
    EXPECT_TRUE(Open());
    EXPECT_TRUE(gc->isPaused);
}

TEST_F(PauseTest, TheRouterFlipsSavesAndAppliesTheMusicAndSoundSwitches) {
    MusicPlayer* music = test::MakeMusicPlayer();
    ASSERT_GT(FramesUntilMove(), 0);
    Data().playMusic = true;
    Data().playSound = true;
    Data().musicVolume = -10;
    Data().masterSFXVolume = -12;
    float db = 0;

    router->ToggleMusic();
    EXPECT_FALSE(Data().playMusic);
    EXPECT_FALSE(Saved().playMusic);
    ASSERT_TRUE(music->Mixer().GetFloat(MusicPlayer::k_MusicVolume, db));
    EXPECT_EQ(db, AudioMixer::k_MinDecibels);
    router->ToggleMusic();
    EXPECT_TRUE(Saved().playMusic);
    ASSERT_TRUE(music->Mixer().GetFloat(MusicPlayer::k_MusicVolume, db));
    EXPECT_EQ(db, -10);

    router->ToggleSound();
    EXPECT_FALSE(Saved().playSound);
    ASSERT_TRUE(music->Mixer().GetFloat(MusicPlayer::k_MasterSFXVolume, db));
    EXPECT_EQ(db, AudioMixer::k_MinDecibels);
}

TEST_F(PauseTest, WithoutAPanelThePauseButtonIsHiddenAndNothingPauses) {
    // A second level whose HUD lacks the panel.
    gc->ui.panelPause.Reset();
    Engine::Instance().Destroy(&gc->gameObject());
    RunFrames(1);
    GameObject* go = Engine::Instance().CreateObject("GameCtrl 2");
    GameCtrl* other = go->AddComponent<GameCtrl>();
    other->ui.pauseButton = pause;
    RunFrames(1);
    EXPECT_TRUE(Log::Contains("Level check: the HUD has no pause panel"));
    EXPECT_FALSE(pause->gameObject().activeSelf());
    other->ShowPausePanel();
    EXPECT_FALSE(other->isPaused);
}

} // namespace
} // namespace fq
