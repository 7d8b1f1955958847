// The level panel: what it shows for the chosen level, its panel switches, and the start of a
// level (held-back activation four seconds after ready, the level as the active scene, and the
// cases that must not start one).
#include <gtest/gtest.h>

#include "menus/WorldMapFixture.h"

namespace fq {
namespace {

using LevelConfirmTest = test::WorldMapTest;

TEST_F(LevelConfirmTest, AtSceneStartOnlyTheCountersAreFilledAndTheConfirmationIsHidden) {
    // The record must be set before MakePanel, because the counters are filled as soon as the
    // panel is enabled.
    Data().bones = 12;
    Data().coins = 340;
    LevelConfirm* lc = MakePanel();
    EXPECT_EQ(lc->lifeText->text, "Lives: 3");   // enabling runs Setup at once
    EXPECT_EQ(lc->boneText->text, "Bones: 12");
    EXPECT_EQ(lc->coinText->text, "Coins: 340");
    // No level is chosen yet, so the star and coin texts stay empty rather than showing "0/3" and
    // "0".
    EXPECT_EQ(lc->starText->text, "");
    EXPECT_EQ(lc->highScoreText->text, "");
    // The confirmation starts visible; the panel's first frame hides it. Tests that check whether
    // it is shown need that frame to have run first.
    EXPECT_TRUE(Active(lc->ConfirmPanel));
    test::RunFrames(1);
    EXPECT_FALSE(Active(lc->ConfirmPanel));
    EXPECT_EQ(LevelConfirm::Instance(), lc);
}

TEST_F(LevelConfirmTest, SetupShowsTheChosenLevelsStarsAndBestCoins) {
    const struct {
        int stars;
        int coins;
        const char* starText;
        std::vector<bool> images;
    } cases[] = {{0, 0, "0/3", {false, false, false}},
                 {1, 12, "1/3", {true, false, false}},
                 {2, 37, "2/3", {true, true, false}},
                 {3, 120, "3/3", {true, true, true}}};
    LevelConfirm* lc = MakePanel();
    test::RunFrames(1);
    for (const auto& c : cases) {
        Data().numberOfStars[4] = c.stars;
        Data().coinsPerLevel[4] = c.coins;
        // Setup leaves star images of an earlier choice lit, so Cancel clears them before the next
        // row.
        lc->Cancel();
        lc->levelToLoad = 4;
        EXPECT_EQ(lc->GetStars(4), c.stars);
        lc->Setup();
        EXPECT_EQ(lc->starText->text, c.starText);
        // Despite its name, highScoreText shows the level's best coins, the same number as
        // coinsForLevel.
        EXPECT_EQ(lc->highScoreText->text, std::to_string(c.coins));
        EXPECT_EQ(lc->coinsForLevel, c.coins);
        EXPECT_EQ(StarImages(), c.images) << c.stars;
    }
}

TEST_F(LevelConfirmTest, TheTitleNamesTheChosenLevel) {
    LevelConfirm* lc = MakePanel();
    lc->titleText = Add<Text>("Title", lc->ConfirmPanel.Get());
    // The list is indexed by level number, so element 0 is a placeholder. Level 3 has an empty
    // name and level 9 lies past the four entries; both fall back to the bare "Level n".
    lc->levelNames = {"", "Puppy Meadow", "Hopscotch Hills", ""};
    test::RunFrames(1);
    const struct {
        int level;
        const char* title;
    } cases[] = {{1, "Level 1: Puppy Meadow"}, {2, "Level 2: Hopscotch Hills"}, {3, "Level 3"}, {9, "Level 9"}};
    for (const auto& c : cases) {
        lc->Cancel();
        lc->levelToLoad = c.level;
        lc->Setup();
        EXPECT_EQ(lc->titleText->text, c.title);
    }
}

TEST_F(LevelConfirmTest, StarsOfAnEarlierLevelStayUntilCancel) {
    Data().numberOfStars[1] = 3;
    Data().numberOfStars[2] = 1;
    LevelConfirm* lc = MakePanel();
    test::RunFrames(1);
    // Going from three stars to one shows the difference: Setup rewrites the text to "1/3" but
    // does not switch off the images lit for level 1. Whoever changes the level must call Cancel
    // in between.
    for (int level : {1, 2}) {
        lc->GetStars(level);
        lc->levelToLoad = level;
        lc->Setup();
    }
    EXPECT_EQ(lc->starText->text, "1/3");
    EXPECT_EQ(StarImages(), (std::vector<bool>{true, true, true}));
    // Shown by hand, so that finding it hidden afterwards is the work of Cancel and not of the
    // first frame.
    lc->ConfirmPanel->SetActive(true);
    lc->Cancel();
    EXPECT_EQ(StarImages(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Active(lc->ConfirmPanel));
}

TEST_F(LevelConfirmTest, PanelSwitchesShowAndHideTheirPanels) {
    LevelConfirm* lc = MakePanel();
    test::RunFrames(1);
    lc->ToCharacterSelect();
    lc->ToShop();
    // Both panels are open together: opening the shop does not close the character selection.
    EXPECT_TRUE(Active(lc->characterSelectPanel));
    EXPECT_TRUE(Active(lc->ShopPanel));
    lc->CancelCharacterSelect();
    lc->CancelShop();
    // Switched on directly, so that CancelExtraLife has something to hide.
    lc->extraLifePanel->SetActive(true);
    lc->CancelExtraLife();
    EXPECT_FALSE(Active(lc->characterSelectPanel));
    EXPECT_FALSE(Active(lc->ShopPanel));
    EXPECT_FALSE(Active(lc->extraLifePanel));
}

TEST_F(LevelConfirmTest, PlayActivatesTheLevelFourSecondsAfterItIsReady) {
    LevelConfirm* lc = MakePanel();
    test::RunFrames(1);
    lc->levelToLoad = 1;
    lc->Play();
    EXPECT_TRUE(Active(lc->LoadingPanel));
    EXPECT_EQ(lc->progressText->text, "0%");
    // 90% is where the load stands when it is ready but its activation is held back; the waiting
    // time counts from this frame. For the steps after it, 60 frames are two seconds.
    const int ready = FramesUntil([&] { return panel && panel->progressText->text == "90%"; });
    EXPECT_EQ(Log::Count("Progress :0.9"), 1u);
    EXPECT_TRUE(Log::Contains("Progress :0.3"));
    // Two seconds in, the loading animation appears on the loading panel.
    test::RunFrames(59);
    EXPECT_EQ(lc->LoadingPanel->FindChild("LoadingDog"), nullptr);
    test::RunFrames(1);
    EXPECT_NE(lc->LoadingPanel->FindChild("LoadingDog"), nullptr);
    const int activated = FramesUntil([] { return ActiveSceneName() == "1"; });
    // `ready` cancels out, so this holds exactly when `activated` is 60: 60 frames to the
    // animation and 60 more to the activation make 120, or four seconds.
    EXPECT_EQ(ready + 60 + activated, ready + 120);   // four seconds at 30 frames a second
    // A single load destroys the panel, so `lc` must not be used from here on; `panel` is the
    // handle that notices the loss.
    EXPECT_FALSE(panel);                              // the map went away with the single load
    EXPECT_EQ(Engine::Instance().FindScene("World_1"), nullptr);
    EXPECT_NE(Engine::Instance().Find("LevelRoot"), nullptr);
}

TEST_F(LevelConfirmTest, AnAddedLevelBecomesTheActiveScene) {
    LevelConfirm* lc = MakePanel();
    lc->loadSceneMode = LoadSceneMode::Additive;
    test::RunFrames(1);
    lc->levelToLoad = 2;
    lc->Play();
    // FramesUntil also returns when its limit is reached, so the name is checked again on the next
    // line.
    FramesUntil([] { return ActiveSceneName() == "2"; }, 400);
    EXPECT_EQ(ActiveSceneName(), "2");
    // The panel needs one more frame after the activation to show the finished load as "100%".
    test::RunFrames(1);
    // In additive mode the map stays loaded, so the panel must still exist; the check stops the
    // test before `lc` is used if it does not.
    ASSERT_TRUE(panel);
    EXPECT_TRUE(lc->Operation()->isDone);
    EXPECT_EQ(lc->progressText->text, "100%");
}

TEST_F(LevelConfirmTest, NoLevelStartsWithoutALifeACharacterOrAScene) {
    // Each row breaks one condition and leaves the others met. A null `logged` means that no
    // message is checked for that row.
    const struct {
        const char* name;
        int lives;
        bool characterUnlocked;
        int level;
        bool extraLifeShown;
        const char* logged;
    } cases[] = {
        {"no lives", 0, true, 1, true, "No lives left: level 1 does not start"},
        {"locked character", 3, false, 1, false, nullptr},
        {"no scene for the level", 3, true, 15, false, "Level 15 cannot be started: there is no scene 15"},
        {"no level chosen", 3, true, 0, false, "Level 0 cannot be started"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCapture();
        Data().lives = c.lives;
        Data().charsUnlocked[1] = c.characterUnlocked;
        LevelConfirm* lc = MakePanel();
        test::RunFrames(1);
        lc->levelToLoad = c.level;
        lc->Play();
        // A start would take 120 frames from ready to activation; 200 leave 80 more for the load
        // itself, so a level started by mistake would have time to show up.
        test::RunFrames(200);
        EXPECT_EQ(ActiveSceneName(), "World_1");
        EXPECT_FALSE(Active(lc->LoadingPanel));
        // No operation means that the load was not even begun, rather than begun and held back.
        EXPECT_EQ(lc->Operation(), nullptr);
        EXPECT_EQ(Active(lc->extraLifePanel), c.extraLifeShown);
        if (c.logged) {
            EXPECT_EQ(Log::Count(c.logged), 1u);
        }
        // The next row makes its own panel, so this one goes first, with a frame for its removal.
        Engine::Instance().Destroy(&lc->gameObject());
        test::RunFrames(1);
    }
}

TEST_F(LevelConfirmTest, ASecondPlayDuringTheLoadStartsNothingMore) {
    LevelConfirm* lc = MakePanel();
    test::RunFrames(1);
    lc->levelToLoad = 1;
    lc->Play();
    // One repeat comes in the same frame as the first call and another three frames into the load;
    // both are refused with a line, hence the count of 2.
    lc->Play();
    test::RunFrames(3);
    lc->Play();
    EXPECT_EQ(Log::Count("Level 1 is already loading"), 2u);
    const int frames = FramesUntil([] { return ActiveSceneName() == "1"; }, 400);
    // FramesUntil returns its limit when the scene does not arrive, so fewer than 400 means that
    // the first call's load did finish.
    EXPECT_LT(frames, 400);
    // Counts the level's root objects across the engine: a second load getting through would leave
    // two.
    std::size_t roots = 0;
    Engine::Instance().ForEachObject([&](GameObject& go) {
        if (go.name == "LevelRoot") ++roots;
        return true;
    });
    EXPECT_EQ(roots, 1u);
}

} // namespace
} // namespace fq
