// The end of a level: the finish trigger, the level controller's complete screen, and the screen's
// evaluation (best coins, highscore, stars from the thresholds, unlocking), its star animation
// and final step, and what reaches the save file.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/LevelComplete.h"
#include "level/LevelCompleteCtrl.h"
#include "level/LevelFixture.h"
#include "menus/SceneChanger.h"
#include "platform/core/Engine.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

namespace fq {
namespace {

using test::RunFrames;

/// An empty scene: all a level needs here is to exist.
class EmptySceneBuilder : public SceneBuilder {
public:
    bool Build(Scene&, int) override { return true; }
    float Progress() const override { return 1; }
    std::vector<GameObject*> BuiltRoots() const override { return {}; }
};

class LevelCompletionTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The game's build list; the scenes in levelsWithScenes exist (every level unless a
        // test says otherwise), as their files would.
        std::vector<std::string> names{"Boot", "World_1"};
        for (int level = 1; level <= 15; ++level) names.push_back(std::to_string(level));
        SceneManager::Reset();
        SceneManager::ClearSources();
        SceneManager::SetBuildList(names);
        SceneManager::AddSource("test.levelScenes", [this](const std::string& name) -> std::unique_ptr<SceneBuilder> {
            if (name != "World_1" && !levelsWithScenes.count(name)) return nullptr;
            return std::make_unique<EmptySceneBuilder>();
        });
        Build();
        Engine& e = Engine::Instance();
        panel = e.CreateUnplacedObject("LevelCompletePanel", nullptr, nullptr);
        panel->SetActive(false);
        panel->AddComponent<SceneChanger>();
        screen = panel->AddComponent<LevelCompleteCtrl>();
        auto image = [&](const char* name) { return e.CreateObject(name, nullptr, panel)->AddComponent<Image>(); };
        screen->Star1 = image("Star1");
        screen->Star2 = image("Star2");
        screen->Star3 = image("Star3");
        screen->btnNext = e.CreateObject("btn_next", nullptr, panel)->AddComponent<Button>();
        screen->btnNext->interactable = false;
        screen->txtScore = e.CreateObject("txtScore", nullptr, panel)->AddComponent<Text>();
        screen->coinsCollectedOnLevel = e.CreateObject("txtCoins", nullptr, panel)->AddComponent<Text>();
        screen->bonesColletcedOnLevel = e.CreateObject("txtBones", nullptr, panel)->AddComponent<Text>();
        ads = e.CreateObject("AdsX2", nullptr, panel);
        ads->SetActive(false);
        screen->AdsX2 = ads->ref();
        golden = std::make_shared<Sprite>();
        screen->goldenStar = golden;
        screen->levelNumber = 1;
        screen->ScoreForOneStar = 1;
        screen->ScoreForTwoStars = 100;
        screen->ScoreForThreeStars = 200;
        screen->animStartDelay = 0.5f;
        screen->animDelay = 0.4f;
        e.Place(*panel);
        gc->ui.PanelLevelCompleteMenu = panel->ref();
        ASSERT_GT(FramesUntilMove(), 0);
    }
    void TearDown() override {
        LevelTest::TearDown();
        SceneManager::Reset();
        SceneManager::ClearSources();
        InstallContentLoaders();
    }

    /// Shows the screen for a run with `score` and `coins`, and waits for the animation's end.
    void Finish(int score, int coins = 0, int bones = 0) {
        Data().score = score;
        gc->coinsCollectedOnLevel = coins;
        gc->bonesCollectedOnLevel = bones;
        panel->SetActive(true);
        RunFrames(1);
    }
    /// A new level for the next case of a table, on a record without level 1's results.
    void Fresh(bool first) {
        if (!first) {
            TearDown();
            SetUp();
        }
        Data().numberOfStars[1] = 0;
        Data().highscores[1] = 0;
        Data().coinsPerLevel[1] = 0;
        Data().isUnlocked[2] = false;
    }
    int Golden() const {
        int n = 0;
        for (auto* s : {screen->Star1.Get(), screen->Star2.Get(), screen->Star3.Get()}) n += s->sprite == golden;
        return n;
    }

    std::set<std::string> levelsWithScenes = [] {
        std::set<std::string> all;
        for (int level = 1; level <= 15; ++level) all.insert(std::to_string(level));
        return all;
    }();
    GameObject* panel = nullptr;
    GameObject* ads = nullptr;
    LevelCompleteCtrl* screen = nullptr;
    std::shared_ptr<Sprite> golden;
};

TEST_F(LevelCompletionTest, StarsUnlockAndTheFinalStepFollowTheScore) {
    struct Case { int score; int stars; bool unlocked; bool nextInteractive; bool adsShown; };
    const Case cases[] = {
        {250, 3, true, true, true},
        {150, 2, true, true, true},
        {1, 1, false, false, false},
        {50, 0, false, false, false},
        {0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        Fresh(&c == &cases[0]);
        Finish(c.score);
        EXPECT_EQ(Data().numberOfStars[1], c.stars) << c.score;
        EXPECT_EQ(Data().isUnlocked[2], c.unlocked) << c.score;
        EXPECT_EQ(screen->txtScore->text, std::to_string(c.score));
        RunFrames(150);   // 0.5 s + 3 x 0.4 s + 1.2 s and some
        EXPECT_EQ(Golden(), c.stars) << c.score;
        EXPECT_EQ(screen->btnNext->interactable, c.nextInteractive) << c.score;
        EXPECT_EQ(ads->activeSelf(), c.adsShown) << c.score;
    }
}

TEST_F(LevelCompletionTest, TheLatestRunsStarsAreStoredButTheHighscoreKeepsTheBest) {
    Data().numberOfStars[1] = 3;
    Data().highscores[1] = 250;
    Data().coinsPerLevel[1] = 40;
    Finish(150, 12);
    EXPECT_EQ(Data().numberOfStars[1], 2);
    EXPECT_EQ(Data().highscores[1], 250);
    EXPECT_EQ(screen->highscore, 250);
    EXPECT_EQ(Data().coinsPerLevel[1], 40) << "fewer coins than the best leave the best";
    EXPECT_EQ(screen->coinsCollectedOnLevel->text, "12");
}

TEST_F(LevelCompletionTest, ABetterRunIsStoredAndReachesTheSaveFileAtOnce) {
    Data().highscores[1] = 60;
    Data().coinsPerLevel[1] = 10;
    Finish(210, 31, 4);
    EXPECT_EQ(screen->highscore, 60) << "the field keeps the score stored before this run";
    EXPECT_EQ(screen->bonesColletcedOnLevel->text, "4");
    // Closing the app on this screen keeps the run: read the file back over the record.
    Data().highscores[1] = 0;
    Data().coinsPerLevel[1] = 0;
    Data().numberOfStars[1] = 0;
    Data().isUnlocked[2] = false;
    DataCtrl::Instance()->Read();
    EXPECT_EQ(Data().highscores[1], 210);
    EXPECT_EQ(Data().coinsPerLevel[1], 31);
    EXPECT_EQ(Data().numberOfStars[1], 3);
    EXPECT_TRUE(Data().isUnlocked[2]);
}

TEST_F(LevelCompletionTest, FinishTriggerShowsTheScreenOneSecondLaterOnlyOnce) {
    GameObject* flag = Engine::Instance().CreateObject("Finish");
    auto* finish = flag->AddComponent<LevelComplete>();
    auto* body = player->AddComponent<BoxCollider2D>();
    GameObject* enemy = Engine::Instance().CreateObject("Critter");
    enemy->tag = "Enemy";
    auto* enemyBody = enemy->AddComponent<BoxCollider2D>();
    RunFrames(1);
    finish->OnTriggerBegin(*enemyBody);
    EXPECT_EQ(gc->currentState, GameState::Move);
    Data().score = 120;
    finish->OnTriggerBegin(*body);
    EXPECT_EQ(gc->currentState, GameState::Win);
    RunFrames(25);
    EXPECT_FALSE(panel->activeSelf());
    finish->OnTriggerBegin(*body);   // touching the flag again changes nothing
    RunFrames(10);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(Log::Count("Number of stars awarded = 2"), 1u);
}

TEST_F(LevelCompletionTest, SetStarsAndUnlockChangeTheirEntries) {
    // After level 15 there is no level to unlock: the game has no scene "16".
    struct Case { int level; int stars; bool unlocksNext; };
    for (const Case c : {Case{1, 2, true}, Case{7, 3, true}, Case{15, 1, false}}) {
        gc->SetStarsAwarded(c.level, c.stars);
        gc->UnlockLevel(c.level);
        EXPECT_EQ(Data().numberOfStars[static_cast<std::size_t>(c.level)], c.stars);
        EXPECT_EQ(Data().isUnlocked[static_cast<std::size_t>(c.level + 1)], c.unlocksNext) << c.level;
        EXPECT_TRUE(Log::Contains("Number of stars awarded = " + std::to_string(c.stars)));
    }
    // Outside the lists: one warning line, nothing changes, the game goes on.
    gc->UnlockLevel(16);
    EXPECT_EQ(Data().isUnlocked.size(), static_cast<std::size_t>(GameData::k_LevelSlots));
}

TEST_F(LevelCompletionTest, WorldSelectUnlocksOnlyWithTwoStars) {
    struct Case { int score; bool unlocked; int stars; };
    bool first = true;
    for (const Case c : {Case{150, true, 2}, Case{99, false, 0}, Case{1, false, 1}}) {
        Fresh(first);
        first = false;
        Finish(c.score);
        Data().isUnlocked[2] = false;
        screen->WorldSelect();
        EXPECT_EQ(Data().isUnlocked[2], c.unlocked) << c.score;
        EXPECT_EQ(Data().numberOfStars[1], c.stars) << c.score;
    }
}

TEST_F(LevelCompletionTest, ALevelWithoutASceneIsNeverUnlocked) {
    // Levels arrive one by one: whichever is the last with a scene, finishing it unlocks nothing.
    levelsWithScenes = {"1"};
    Finish(250);
    EXPECT_EQ(Data().numberOfStars[1], 3);
    EXPECT_FALSE(Data().isUnlocked[2]);
    RunFrames(150);
    EXPECT_TRUE(screen->btnNext->interactable) << "Next still leads somewhere: the map";
    screen->WorldSelect();
    EXPECT_FALSE(Data().isUnlocked[2]);
    DataCtrl::Instance()->Read();
    EXPECT_FALSE(Data().isUnlocked[2]) << "the save file has no unlock either";
    EXPECT_TRUE(Log::Contains("Level 2 has no scene: it is not unlocked"));

    // The record of a level that has its scene is unlocked as before.
    levelsWithScenes = {"1", "2"};
    gc->UnlockLevel(1);
    EXPECT_TRUE(Data().isUnlocked[2]);
}

TEST_F(LevelCompletionTest, NextGoesToTheNextLevelOrToTheMapWhenItHasNoScene) {
    struct Case {
        std::set<std::string> scenes;
        int levelNumber;
        const char* next;
    };
    const Case cases[] = {
        {{"1", "2"}, 1, "2"},
        {{"1"}, 1, "World_1"},
        {{"1", "2", "3"}, 2, "3"},
        {{"1", "2"}, 2, "World_1"},
        {{"1", "2", "15"}, 15, "World_1"},   // after the last level of the game, the map
    };
    for (const Case& c : cases) {
        levelsWithScenes = c.scenes;
        screen->levelNumber = c.levelNumber;
        EXPECT_EQ(screen->NextScene(), c.next) << c.levelNumber;
    }
    // Pressed: the scene changes and the game is saved on the way, as every scene change does.
    levelsWithScenes = {"1"};
    screen->levelNumber = 1;
    Data().coins = 77;
    screen->NextLevel();
    RunFrames(2);
    ASSERT_NE(Engine::Instance().ActiveScene(), nullptr);
    EXPECT_EQ(Engine::Instance().ActiveScene()->name(), "World_1");
    EXPECT_FALSE(Log::Contains("cannot be loaded")) << "no error on the way";
    DataCtrl::Instance()->Read();
    EXPECT_EQ(Data().coins, 77);
}

} // namespace
} // namespace fq
