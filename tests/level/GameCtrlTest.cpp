// The level controller: its start, the countdown, the clock, score and bones, the designer checks
// and the end of the level scene.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "doubles/InterfaceDoubles.h"
#include "music/MusicPlayer.h"
#include "platform/core/Asset.h"
#include "platform/core/Time.h"

namespace fq {
namespace {

using test::LevelParts;
using test::LevelTest;
using test::RunFrames;

// Runs a GameCtrl through a level built by the LevelTest fixture and checks its state, the HUD,
// the saved record and the captured log. Build creates the controller, the first RunFrames(1) runs
// its start, which resets health, score and keys, and FramesUntilMove carries the level through
// the countdown into Move. Tests that probe the start therefore write Data() before Build, and
// tests that need their own score or bones write them after that first frame. The parameterized
// suites further down pair one input with its expected result per row.
class GameCtrlTest : public LevelTest {};

// No frame runs after Build, so the instance and the Loading state must come from creating the
// component, not from its start.
TEST_F(GameCtrlTest, CreationRegistersTheInstanceInLoading) {
    Build();
    EXPECT_EQ(GameCtrl::instance.Get(), gc);
    EXPECT_EQ(gc->currentState, GameState::Loading);
}

// The values left over from an earlier run go in before Build, so the single frame has to clear
// them: health goes from 1 to 3, score from 140 to 0, and the three found keys become unfound.
// Lives are the exception, since 4 carries over and shows on the HUD.
TEST_F(GameCtrlTest, StartResetsTheRunAndPlacesThePlayerOnTheStartFlag) {
    Data().health = 1;
    Data().score = 140;   // left over by a run that never ended its scene
    Data().lives = 4;
    Data().keyFound = {true, true, true};
    Build();
    RunFrames(1);
    EXPECT_EQ(Data().health, 3);
    EXPECT_EQ(Data().score, 0);
    EXPECT_EQ(Data().keyFound, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(lives->text, "4");
    EXPECT_EQ(gc->timeLeft, 600);
    EXPECT_EQ(gc->coinsCollectedOnLevel, 0);
    EXPECT_FALSE(gc->BossTriggered);
    EXPECT_TRUE(NearlyEqual(player->transform().position(), startFlag->transform().position()));
    EXPECT_EQ(gc->player.Get(), player);
    EXPECT_EQ(gameCam->follow.Get(), player);
    EXPECT_EQ(gameCam->confiner.Get(), bounds);
    EXPECT_TRUE(gameCam->enabled());
    EXPECT_FALSE(bossCam->enabled());
    EXPECT_EQ(gc->currentState, GameState::Loading);
    // Count is used here instead of Contains so that a start that ran twice would fail.
    EXPECT_EQ(Log::Count("Analytics event log: Level_Start {Level_Name=1}"), 1u);
    EXPECT_EQ(Log::Count("Analytics custom event: Level_Start {Level_Name=1}"), 1u);
    EXPECT_TRUE(Log::Contains("There are 0 coins this level"));
    // A complete level gives no designer line. DesignerCheckTest relies on this baseline when it
    // expects exactly one line for one missing part.
    EXPECT_FALSE(Log::Contains("Level check"));
}

// Samples the label once per frame and groups the scales by the number on show, so order and
// growth can both be checked afterwards.
TEST_F(GameCtrlTest, CountdownShowsFiveToOneEachGrowingFromNothingWithTheControlsHidden) {
    Build();
    std::vector<std::string> numbers;
    std::vector<std::vector<float>> scales;
    bool controlsShownDuringCountdown = false;
    // The limit of 200 frames, about 6.7 s, stops a countdown that never ends from hanging the
    // test; a normal one needs about 100.
    for (int n = 0; n < 200 && gc->currentState != GameState::Move; ++n) {
        RunFrames(1);
        // Leaves before sampling, because the controls are already shown in the frame that enters
        // Move and would count as shown during the countdown.
        if (gc->currentState == GameState::Move) break;
        if (controls->activeSelf()) controlsShownDuringCountdown = true;
        if (gc->TimeToStart() < 0 || countdown->text.empty()) continue;
        // A new group starts when the text differs from the last recorded one, so frames reading
        // 5, 5, 4 give the numbers 5 and 4 with two scales and one scale.
        if (numbers.empty() || numbers.back() != countdown->text) {
            numbers.push_back(countdown->text);
            scales.emplace_back();
        }
        scales.back().push_back(countdown->gameObject().transform().localScale().x);
    }
    EXPECT_FALSE(controlsShownDuringCountdown);
    EXPECT_EQ(numbers, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    for (const auto& s : scales) {
        ASSERT_FALSE(s.empty());
        // A number lasts about 20 frames, so the samples need not land exactly on 0 or 1; the
        // limits 0.1 and 0.9 leave room for that.
        EXPECT_LT(s.front(), 0.1f);
        for (std::size_t i = 1; i < s.size(); ++i) EXPECT_GE(s[i], s[i - 1]);
        EXPECT_GT(s.back(), 0.9f);
        EXPECT_LE(s.back(), 1.0f);
    }
    EXPECT_TRUE(controls->activeSelf());
    // The value -1 marks a countdown that is over, which is why the loop above skips negative
    // times.
    EXPECT_EQ(gc->TimeToStart(), -1);
    // The label is cleared by the frame after Move begins. It is hidden through its scale and text
    // while its object stays active, ready for the countdown that follows a respawn.
    RunFrames(1);
    EXPECT_EQ(countdown->gameObject().transform().localScale().x, 0.0f);
    EXPECT_TRUE(countdown->text.empty());
    EXPECT_TRUE(countdown->gameObject().activeSelf());
}

// 5 / 1.5 is about 3.33 s, or 100 frames of 1/30 s. The tolerance of 0.1 s allows three frames
// either way.
TEST_F(GameCtrlTest, CountdownLastsFiveOverOnePointFiveSecondsOfGameTime) {
    Build();
    const int frames = FramesUntilMove();
    const double seconds = frames * Time::FrameStep();
    EXPECT_NEAR(seconds, 5.0 / 1.5, 0.1);
}

TEST_F(GameCtrlTest, CountdownStandsStillWhilePaused) {
    Build();
    RunFrames(30);
    const float before = gc->TimeToStart();
    gc->isPaused = true;
    RunFrames(60);
    // One frame counts down 1.5 / 30 = 0.05, so 0.06 lets a single frame slip through before the
    // pause reaches the time scale. Without the pause, 60 frames would take off 3.
    EXPECT_NEAR(gc->TimeToStart(), before, 0.06f);
    EXPECT_EQ(gc->currentState, GameState::Loading);
    gc->isPaused = false;
    EXPECT_GT(FramesUntilMove(), 0);
}

TEST_F(GameCtrlTest, PauseButtonIsInteractableAgainWhenTheCountdownEnds) {
    Build();
    RunFrames(2);
    // Cleared after the start has run, so the countdown itself has to turn the button back on.
    pause->interactable = false;   // as the death sequence leaves it
    FramesUntilMove();
    EXPECT_TRUE(pause->interactable);
}

// The controller writes the time scale from isPaused each frame, so the 0.25 set by hand is gone
// one frame later. Code that wants to hold the clock during a level has to set isPaused instead of
// the scale.
TEST_F(GameCtrlTest, TimeScaleFollowsIsPausedEveryFrame) {
    Build();
    RunFrames(1);
    Time::SetTimeScale(0.25f);
    RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    gc->isPaused = true;
    RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

struct ThemeCase {
    const char* playing;   // stem 0's clip before the level starts; empty: none
    // Whether the level start is expected to play the source: a play count of 1 if true, 0 if
    // false.
    bool restarted;
};

class LevelThemeTest : public LevelTest, public ::testing::WithParamInterface<ThemeCase> {};

// The stem is filled before Place puts the music player into the scene, and the theme is chosen
// before Build, so both are ready when the level starts. The play count then tells a restart from
// music that simply carried on.
TEST_P(LevelThemeTest, TheLevelsThemeGoesOnStemZeroAndRestartsOnlyWhenItChanges) {
    GameObject* go = Engine::Instance().CreateUnplacedObject("MusicPlayer", nullptr, nullptr);
    auto* source = go->AddComponent<AudioSource>();
    auto* music = go->AddComponent<MusicPlayer>();
    MusicPlayer::Stem stem;
    stem.source = source;
    if (*GetParam().playing) stem.clip = AssetDatabase::Instance().Load<AudioClip>(GetParam().playing);
    music->stems.push_back(stem);
    Engine::Instance().Place(*go);
    theme = AssetDatabase::Instance().Load<AudioClip>("music:meadow/drums");
    ASSERT_TRUE(theme);
    Build();
    RunFrames(3);
    ASSERT_TRUE(music->GetStem(0));
    EXPECT_EQ(music->GetStem(0)->name, "music:meadow/drums");
    EXPECT_EQ(source->state().playCount, GetParam().restarted ? 1 : 0) << GetParam().playing;
    EXPECT_FALSE(Log::Contains("Music Player error"));
}

// In the last row the level's theme is already on stem 0, so it must keep playing untouched; the
// other two rows change the clip and expect one play.
INSTANTIATE_TEST_SUITE_P(Stem0, LevelThemeTest,
                         ::testing::Values(ThemeCase{"", true}, ThemeCase{"music:menu/drums", true},
                                           ThemeCase{"music:meadow/drums", false}),
                         test::NameCasesBy([](const ThemeCase& c) {
                             return *c.playing ? std::string("After ") + c.playing : std::string("NothingPlaying");
                         }));

// The fixture adds no music player of its own, so a plain Build is enough to reach this case. The
// missing player costs one log line and does not stop the countdown.
TEST_F(GameCtrlTest, WithoutAMusicPlayerTheLevelLogsAndPlaysOn) {
    Build();
    EXPECT_EQ(Log::Count("Music Player error, start from main scene"), 1u);
    EXPECT_GT(FramesUntilMove(), 0);
}

struct ScoreCase {
    GameCtrl::Item item;
    int enemyValue;
    int added;
};

class UpdateScoreTest : public LevelTest, public ::testing::WithParamInterface<ScoreCase> {};

// The score of 7 is written after the start, which would have reset it to 0. Starting from a
// nonzero value shows that the item's score is added and does not replace the old one.
TEST_P(UpdateScoreTest, AddsTheItemsScoreAndLogsTheNewScore) {
    Build();
    RunFrames(1);
    gc->enemyValue = GetParam().enemyValue;
    Data().score = 7;
    // Contains matches part of a line, so an earlier message with the same digits, such as an 8,
    // would pass for the new score.
    Log::ClearCapture();
    gc->UpdateScore(GetParam().item);
    EXPECT_EQ(Data().score, 7 + GetParam().added);
    EXPECT_TRUE(Log::Contains(std::to_string(7 + GetParam().added)));
    EXPECT_EQ(gc->GetScore(), 7 + GetParam().added);
}

// Coins ignore enemyValue: with it set to 20 they still add 1 and 10. An enemy adds exactly that
// value, so 7 becomes 27 with 20 and 42 with 35.
INSTANTIATE_TEST_SUITE_P(Items, UpdateScoreTest,
                         ::testing::Values(ScoreCase{GameCtrl::Item::Coin, 20, 1}, ScoreCase{GameCtrl::Item::BigCoin, 20, 10},
                                           ScoreCase{GameCtrl::Item::Enemy, 20, 20},
                                           ScoreCase{GameCtrl::Item::Enemy, 35, 35}),
                         test::NameCasesBy([](const ScoreCase& c) {
                             // The enemy value is part of the name because two rows share the item
                             // Enemy, and GoogleTest rejects duplicate test names.
                             return std::string(EnumName(c.item)) + "EnemyValue" + std::to_string(c.enemyValue);
                         }));

struct BonesCase {
    int bones;
    bool unlimited;
    int cost;
    // The stock expected after the call.
    int left;
};

class ReduceBonesTest : public LevelTest, public ::testing::WithParamInterface<BonesCase> {};

TEST_P(ReduceBonesTest, TakesTheCostUnlessUnlimitedAndNeverGoesBelowZero) {
    Build();
    RunFrames(1);
    Data().bones = GetParam().bones;
    Data().UnlimitedBones = GetParam().unlimited;
    gc->ReduceBones(GetParam().cost);
    EXPECT_EQ(Data().bones, GetParam().left);
}

// The row with 2 bones and a cost of 3 would reach -1 and must stop at 0. Unlimited bones leave
// the stock as it was, whether that is 5 or 0.
INSTANTIATE_TEST_SUITE_P(Stock, ReduceBonesTest,
                         ::testing::Values(BonesCase{5, false, 1, 4}, BonesCase{5, true, 1, 5}, BonesCase{1, false, 1, 0},
                                           BonesCase{0, false, 1, 0}, BonesCase{2, false, 3, 0},
                                           BonesCase{0, true, 1, 0}),
                         test::NameCasesBy([](const BonesCase& c) {
                             // Without the word Unlimited, the two rows with 5 bones and a cost of
                             // 1 would get the same name.
                             return std::to_string(c.bones) + (c.unlimited ? "Unlimited" : "") + "Cost" + std::to_string(c.cost);
                         }));

TEST_F(GameCtrlTest, RefreshShowsLivesAndBones) {
    Build();
    RunFrames(1);
    Data().lives = 2;
    Data().bones = 17;
    gc->RefreshUI();
    EXPECT_EQ(lives->text, "2");
    EXPECT_EQ(bones->text, "17");
}

// The second call must do nothing, as the finish and a delayed ending can both ask for completion.
// The three frames show that the state stays Win.
TEST_F(GameCtrlTest, LevelCompleteRunsOnceAndTheFinishHoldsWin) {
    Build();
    FramesUntilMove();
    gc->LevelComplete();
    gc->LevelComplete();
    RunFrames(3);
    EXPECT_EQ(gc->currentState, GameState::Win);
    EXPECT_EQ(Log::Count("GameCtrl.LevelCompleteScreen"), 1u);
}

// The time scale is global, so a level left while paused would pass its zero scale on to the next
// scene. The unload has to restore it and drop the score won in the level.
TEST_F(GameCtrlTest, LeavingTheLevelSavesScoreZeroAndResetsTheTimeScale) {
    Build();
    FramesUntilMove();
    gc->UpdateScore(GameCtrl::Item::Enemy);
    gc->isPaused = true;
    RunFrames(1);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    Engine::Instance().UnloadScene(*Engine::Instance().FindScene("1"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Data().score, 0);
    // The file holds the score 0 too: reading it back gives the same record.
    DataCtrl::Instance()->Read();
    EXPECT_EQ(DataCtrl::Instance()->gameData().score, 0);
    EXPECT_EQ(DataCtrl::Instance()->gameData().health, 3);
}

// The first controller keeps the instance; a later one reports itself and does not take over.
TEST_F(GameCtrlTest, ASecondControllerLogsAndLeavesTheInstance) {
    Build();
    GameObject* other = Engine::Instance().CreateObject("GameCtrl 2");
    other->AddComponent<GameCtrl>();
    EXPECT_EQ(GameCtrl::instance.Get(), gc);
    EXPECT_TRUE(Log::Contains("no instance set"));
}

TEST_F(GameCtrlTest, InstanceTestsFalseOnceItsObjectIsDestroyed) {
    Build();
    Engine::Instance().Destroy(&gc->gameObject());
    // Destruction is carried out with the frame, not inside Destroy. After it the static instance
    // tests false, so callers can check it before use.
    RunFrames(1);
    EXPECT_FALSE(GameCtrl::instance);
}

TEST_F(GameCtrlTest, DelayedCallsReachEveryNamedOperation) {
    Build();
    RunFrames(1);
    // Invoke takes these operations as strings, so the compiler cannot catch a renamed or
    // unregistered one; this loop does.
    for (const char* name : {"RestartLevel", "GameOverLives", "GameOverTime", "GameOverKeys", "LevelComplete"}) {
        Operation op;
        EXPECT_TRUE(gc->FindOperation(name, op)) << name;
    }
    gc->Invoke("LevelComplete", 0.5f);
    // 0.5 s is 15 frames, so 20 leave some margin.
    RunFrames(20);
    EXPECT_EQ(gc->currentState, GameState::Win);
}

TEST_F(GameCtrlTest, TheBossArenaEntranceIsReArmedAtTheEndOfEveryCountdown) {
    Build();
    auto* entrance = Engine::Instance().CreateObject("Sign")->AddComponent<test::ArenaEntranceDouble>();
    gc->bossSign = entrance;
    ASSERT_GT(FramesUntilMove(), 0);
    EXPECT_EQ(entrance->resets, 1);
    // Plays a respawn by hand: back to Loading, then RestartLevel without delay, which runs a
    // second countdown and so a second reset.
    gc->currentState = GameState::Loading;
    gc->Invoke("RestartLevel", 0);
    ASSERT_GT(FramesUntilMove(), 0);
    EXPECT_EQ(entrance->resets, 2);
}

struct BossBarCase {
    const char* name;
    GameCtrl::BossType type;
    bool triggered;
    float shown;   // the bar's value after RefreshUI; it starts at 9
};

// GoogleTest uses this to print the row by its name; a struct without it is printed as raw bytes.
void PrintTo(const BossBarCase& c, std::ostream* os) { *os << c.name; }

class BossBarTest : public LevelTest, public ::testing::WithParamInterface<BossBarCase> {};

// Both bosses exist at once with different health, 4 and 2, so the bar's value shows which one was
// read. Boss2 must give 2 although gc->Boss points at the first boss. A 9 means that RefreshUI
// left the bar alone, as it must without a boss type or before the fight is triggered.
TEST_P(BossBarTest, TheBarShowsTheHealthOfTheBossTheLevelNames) {
    const BossBarCase& c = GetParam();
    Build();
    RunFrames(1);
    GameObject* first = Engine::Instance().CreateObject("Boss");
    first->AddComponent<Enemy>()->health = 4;
    auto* orc = Engine::Instance().CreateObject("Orc")->AddComponent<test::StunnableBossDouble>();
    orc->health = 2;
    auto* bar = Engine::Instance().CreateObject("BossBar", nullptr, hud)->AddComponent<Slider>();
    bar->maxValue = 10;
    bar->SetValue(9);
    gc->ui.bossHealth = bar;
    gc->Boss = first->ref();
    gc->bossType = c.type;
    gc->BossTriggered = c.triggered;
    gc->RefreshUI();
    EXPECT_FLOAT_EQ(bar->value(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossBarTest,
                         ::testing::Values(BossBarCase{"FirstBoss", GameCtrl::BossType::Boss1, true, 4},
                                           BossBarCase{"OrcBoss", GameCtrl::BossType::Boss2, true, 2},
                                           BossBarCase{"NoBoss", GameCtrl::BossType::NoBoss, true, 9},
                                           BossBarCase{"FightNotBegun", GameCtrl::BossType::Boss2, false, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameCtrlTest, WithoutASaveStoreTheLevelSaysSoOnceRunsHurtsNobodyAndRespawnsAfterAFall) {
    Engine::Instance().Destroy(&DataCtrl::Instance()->gameObject());
    // The store has to be gone before Build, so that the controller's start already runs without
    // it.
    RunFrames(1);
    ASSERT_FALSE(DataCtrl::Instance());
    Build();
    RunFrames(1);
    EXPECT_EQ(Log::Count("there is no save store (DataCtrl)"), 1u);
    ASSERT_GT(FramesUntilMove(), 0);

    gc->currentState = GameState::Hurt;
    // With a store, 3 would use up the full health. Without one the hit is dropped, and so no
    // invincible period begins.
    gc->PlayerDamage(3);
    EXPECT_FALSE(gc->invincible);
    gc->UpdateScore(GameCtrl::Item::Enemy);
    EXPECT_EQ(gc->GetScore(), 0);

    // A fall out of the level: no lives to count, so the player comes back.
    gc->currentState = GameState::Dead;
    gc->ReduceLife(1);
    gc->PlayerDiedAnimation();
    // No frame runs in between, so PlayerDiedAnimation itself must choose the respawn when there
    // are no lives to read.
    EXPECT_EQ(gc->currentState, GameState::Loading);
    EXPECT_GT(FramesUntilMove(), 0);
    // Leaving the level normally saves the score, so the unload has to cope without a store too.
    Engine::Instance().UnloadScene(*Engine::Instance().FindScene("1"));
}

struct MissingCase {
    // Text the log line must contain, quotation marks included; the test's name is made from it as
    // well.
    const char* what;
    LevelParts parts;
};

class DesignerCheckTest : public LevelTest, public ::testing::WithParamInterface<MissingCase> {};

// Exactly one line is expected, so a missing object may not set off further reports, and the
// countdown must still reach Move.
TEST_P(DesignerCheckTest, AMissingObjectLogsOneLineAndTheLevelStillRuns) {
    Build(GetParam().parts);
    RunFrames(1);
    EXPECT_EQ(Log::Count("Level check"), 1u) << GetParam().what;
    EXPECT_TRUE(Log::Contains(GetParam().what));
    EXPECT_GT(FramesUntilMove(), 0);
}

// Takes a pointer to a member, so one helper can switch off whichever part a row names and leave
// the others at their defaults.
LevelParts Without(bool LevelParts::*part) {
    LevelParts p;
    p.*part = false;
    return p;
}

INSTANTIATE_TEST_SUITE_P(Objects, DesignerCheckTest,
                         ::testing::Values(MissingCase{"\"Game Cam\"", Without(&LevelParts::gameCam)},
                                           MissingCase{"\"Boss Cam\"", Without(&LevelParts::bossCam)},
                                           MissingCase{"\"LevelBounds\"", Without(&LevelParts::levelBounds)},
                                           MissingCase{"\"CheckpointCtrl\"", Without(&LevelParts::checkpointCtrl)},
                                           MissingCase{"\"Player\"", Without(&LevelParts::player)}),
                         test::NameCasesBy([](const MissingCase& c) { return c.what; }));

// A missing start flag has its own message and no "Level check" line, which is why it is tested
// apart from DesignerCheckTest. The player keeps the position (40, 8, 0).
TEST_F(GameCtrlTest, AMissingStartFlagIsReportedAndThePlayerStaysWhereItIs) {
    LevelParts parts;
    parts.startFlag = false;
    Build(parts);
    RunFrames(1);
    EXPECT_EQ(Log::Count("no starting point found!"), 1u);
    EXPECT_FALSE(Log::Contains("Level check"));
    EXPECT_TRUE(NearlyEqual(player->transform().position(), Vector3(40, 8, 0)));
    EXPECT_GT(FramesUntilMove(), 0);
}

} // namespace
} // namespace fq
