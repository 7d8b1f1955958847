// Signs' dialogues: the box opens once per level load when the player's body runs into the sign
// while the level runs, the game clock stands still while it is open, the jump closes it; the
// death sequence lets nothing hold the clock; the boss level's closing dialogue wins the level.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "level/BossLevelComplete.h"
#include "level/DialogueCtrl.h"
#include "platform/core/Time.h"

namespace fq {
namespace {

using test::RunFrames;

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 30)); }

class DialogueTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Build();
        Engine& e = Engine::Instance();
        GameObject* floor = e.CreateObject("Floor");
        floor->tag = "Ground";
        floor->transform().SetPosition({60, 2.5f, 0});
        floor->AddComponent<BoxCollider2D>()->size = {200, 1};
        player->AddComponent<Rigidbody2D>();
        auto* body = player->AddComponent<BoxCollider2D>();
        body->size = {0.8f, 0.88f};
        body->offset = {0, 0.44f};
        playerCtrl = player->AddComponent<PlayerCtrl>();

        box = e.CreateObject("DialogueBox", nullptr, hud);
        text = e.CreateObject("Text", nullptr, box)->AddComponent<Text>();
        box->SetActive(false);
    }

    template <class T = DialogueCtrl>
    T* MakeSign(const char* name, float x, const char* words) {
        GameObject* go = Engine::Instance().CreateUnplacedObject(name, nullptr, nullptr);
        go->tag = "DialogueBox";
        go->transform().SetPosition({x, 3.5f, 0});
        auto* trigger = go->AddComponent<BoxCollider2D>();
        trigger->isTrigger = true;
        trigger->size = {1, 2};
        trigger->offset = {0, 0.5f};
        T* sign = go->AddComponent<T>();
        sign->dBox = box->ref();
        sign->dText = text;
        sign->dialogueText = words;
        Engine::Instance().Place(*go);
        return sign;
    }

    /// Puts the dog at `x` on the floor and lets the physics see it there.
    void WalkTo(float x) {
        player->transform().SetPosition({x, 3.0f, 0});
        RunFrames(2);
    }

    PlayerCtrl* playerCtrl = nullptr;
    GameObject* box = nullptr;
    Text* text = nullptr;
};

TEST_F(DialogueTest, TheBoxOpensOnceHoldsTheClockAndTheJumpClosesIt) {
    DialogueCtrl* sign = MakeSign("Sign", 6.5f, "Tap JUMP again in mid-air to double-jump!");
    ASSERT_GT(FramesUntilMove(), 0);
    playerCtrl->rightPressed = true;   // the dog runs into the sign
    WalkTo(6.5f);

    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(text->text, "Tap JUMP again in mid-air to double-jump!");
    EXPECT_TRUE(gc->isPaused);
    EXPECT_FALSE(pause->interactable);
    EXPECT_TRUE(sign->dialogActive);
    EXPECT_FALSE(playerCtrl->rightPressed) << "the held movement stops";

    // The clock stands still however long the box stays open.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double frozen = Time::time();
    RunFrames(90);
    EXPECT_EQ(Time::time(), frozen);
    EXPECT_TRUE(box->activeSelf());

    playerCtrl->MobileJump();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(gc->isPaused);
    EXPECT_TRUE(pause->interactable);
    RunFrames(2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_GT(Time::time(), frozen);

    // Leaving and coming back: it has run.
    RunFrames(Frames(1.0f));
    WalkTo(10.5f);
    WalkTo(6.5f);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(gc->isPaused);
}

TEST_F(DialogueTest, TwoSignsShareTheBoxEachWithItsOwnWords) {
    MakeSign("First Sign", 6.5f, "First");
    MakeSign("Second Sign", 12.5f, "Second");
    ASSERT_GT(FramesUntilMove(), 0);
    WalkTo(6.5f);
    EXPECT_EQ(text->text, "First");
    playerCtrl->MobileJump();
    RunFrames(Frames(1.0f));
    WalkTo(12.5f);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(text->text, "Second");
    EXPECT_TRUE(gc->isPaused);
    playerCtrl->MobileJump();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(gc->isPaused);
}

TEST_F(DialogueTest, OutsideMoveTheBoxWaitsAndOpensWhenTheLevelRunsWithTheDogStillThere) {
    DialogueCtrl* sign = MakeSign("Sign", 6.5f, "Hello");
    ASSERT_GT(FramesUntilMove(), 0);
    gc->currentState = GameState::Loading;
    WalkTo(6.5f);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(gc->isPaused);
    EXPECT_FALSE(sign->dialogUsed);
    gc->currentState = GameState::Move;
    RunFrames(2);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_TRUE(gc->isPaused);
}

TEST_F(DialogueTest, TheDeathSequenceLetsTheClockRunAndClosesTheBoxWhichMayShowAgain) {
    DialogueCtrl* sign = MakeSign("Sign", 6.5f, "Hello");
    ASSERT_GT(FramesUntilMove(), 0);
    Data().lives = 3;
    WalkTo(6.5f);
    ASSERT_TRUE(gc->isPaused);
    // A lethal hit in the same physics step as the box opened.
    gc->currentState = GameState::Dead;
    gc->PlayerDiedAnimation();
    EXPECT_FALSE(gc->isPaused);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(sign->dialogActive);
    EXPECT_FALSE(sign->dialogUsed);
    RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The respawn goes ahead on game time.
    for (int n = 0; n < 400 && gc->currentState != GameState::Move; ++n) RunFrames(1);
    EXPECT_EQ(gc->currentState, GameState::Move);
}

TEST_F(DialogueTest, TheBossLevelsDialogueWinsWhenItClosesAndCompletesThreeSecondsLater) {
    auto* ending = MakeSign<BossLevelComplete>("Cage Dialogue", 6.5f, "You found me! Let's go home.");
    ASSERT_GT(FramesUntilMove(), 0);
    WalkTo(6.5f);
    ASSERT_TRUE(box->activeSelf());
    RunFrames(Frames(5.0f));
    EXPECT_FALSE(Log::Contains("GameCtrl.LevelCompleteScreen")) << "the clock stands still while it is open";
    EXPECT_EQ(gc->currentState, GameState::Move);

    playerCtrl->MobileJump();
    EXPECT_EQ(gc->currentState, GameState::Win);
    EXPECT_FALSE(PlayerCtrl::CanBeHurt());
    RunFrames(Frames(3.0f) - 2);
    EXPECT_FALSE(Log::Contains("GameCtrl.LevelCompleteScreen"));
    RunFrames(4);
    EXPECT_EQ(Log::Count("GameCtrl.LevelCompleteScreen"), 1u);
    EXPECT_TRUE(ending->EndsLevel());
}

TEST_F(DialogueTest, AJumpBehindThePausePanelNeitherJumpsNorLetsTheClockRun) {
    GameObject* panel = Engine::Instance().CreateObject("PausePanel", nullptr, hud);
    panel->SetActive(false);
    gc->ui.panelPause = panel->ref();
    MakeSign("Sign", 6.5f, "Hello");
    ASSERT_GT(FramesUntilMove(), 0);
    WalkTo(6.5f);
    playerCtrl->MobileJump();   // the box closes; the dog keeps its box for every later jump
    RunFrames(Frames(1.0f));
    gc->ShowPausePanel();
    const float y = player->transform().position().y;
    playerCtrl->MobileJump();   // a key or pad jump reaches the player behind the panel
    RunFrames(10);
    EXPECT_TRUE(gc->isPaused);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(pause->interactable);
    gc->HidePausePanel();
    RunFrames(5);
    EXPECT_NEAR(player->transform().position().y, y, 0.05f) << "no jump was kept for later";
}

TEST_F(DialogueTest, ADialogueWithoutItsBoxSaysSoAtLoadAndNeverStopsTheGame) {
    DialogueCtrl* sign = MakeSign("Sign", 6.5f, "Hello");
    sign->dBox.Reset();
    ASSERT_GT(FramesUntilMove(), 0);
    EXPECT_TRUE(Log::Contains("Level check: the dialogue Sign has no dBox; it never opens"));
    WalkTo(6.5f);
    EXPECT_FALSE(gc->isPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

} // namespace
} // namespace fq
