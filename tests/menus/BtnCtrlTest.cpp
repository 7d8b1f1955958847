// The level buttons: their look from the record (locked, 0 to 3 star marks, a level without a
// scene), and what a tap does (the panel, the extra-life panel, nothing for a locked level).
#include <gtest/gtest.h>

#include "menus/WorldMapFixture.h"

namespace fq {
namespace {

using BtnCtrlTest = test::WorldMapTest;

TEST_F(BtnCtrlTest, TheRecordPaintsTheButton) {
    // The order of the rows matters: two stars on level 1 open level 2, so the locked rows for "2"
    // come before the rows that give level 1 its stars. A new button is made per row, so the three
    // marks expected for the count 7 are not left over from an earlier button.
    const struct {
        const char* name;
        const char* button;
        bool unlocked;
        int stars;
        bool lockedLook;
        const char* number;
        std::vector<bool> marks;
    } cases[] = {
        {"locked", "2", false, 0, true, "", {false, false, false}},
        {"locked with stars kept", "2", false, 3, true, "", {false, false, false}},
        {"no stars", "1", true, 0, false, "1", {false, false, false}},
        {"one star", "1", true, 1, false, "1", {true, false, false}},
        {"two stars", "2", true, 2, false, "2", {true, true, false}},
        {"three stars", "1", true, 3, false, "1", {true, true, true}},
        {"an unknown count changes nothing", "1", true, 7, false, "1", {true, true, true}},
        {"unlocked but the level has no scene", "15", true, 2, true, "", {false, false, false}},
    };
    MakePanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int level = std::stoi(c.button);
        // The record is indexed by the level number itself, so level 15 uses element 15. It is
        // filled before the button is made, and the look is read after the button's first frame.
        Data().isUnlocked[static_cast<std::size_t>(level)] = c.unlocked;
        Data().numberOfStars[static_cast<std::size_t>(level)] = c.stars;
        BtnCtrl* b = MakeButton(c.button);
        test::RunFrames(1);
        EXPECT_EQ(b->LevelNumber(), level);
        EXPECT_EQ(b->IsLocked(), c.lockedLook);
        EXPECT_EQ(b->GetComponent<Image>()->overrideSprite == lockedSprite, c.lockedLook);
        EXPECT_EQ(b->gameObject().Child(0)->GetComponent<Text>()->text, c.number);
        EXPECT_EQ(StarMarks(*b), c.marks);
        Engine::Instance().Destroy(&b->gameObject());
        test::RunFrames(1);
    }
}

TEST_F(BtnCtrlTest, ALevelLeftLockedWhileItHadNoSceneOpensFromThePreviousLevelsStars) {
    // Finished with two stars before level 2 had a scene: the record kept it locked.
    MakePanel();
    // Two stars on level 1 are the threshold: one star leaves level 2 locked, two or three open
    // it. The opening is also written back to the record, not just painted on the button.
    const struct {
        int previousStars;
        bool unlocked;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previousStars);
        // An opened row leaves true in the record, so without this reset the row after it would
        // find the level already unlocked and prove nothing.
        Data().isUnlocked[2] = false;
        Data().numberOfStars[1] = c.previousStars;
        BtnCtrl* b = MakeButton("2");
        test::RunFrames(1);
        EXPECT_EQ(b->IsLocked(), !c.unlocked);
        EXPECT_EQ(Data().isUnlocked[2], c.unlocked);
        Engine::Instance().Destroy(&b->gameObject());
        test::RunFrames(1);
    }
    // Level 15 has no scene yet: its predecessor's stars open nothing.
    Data().numberOfStars[14] = 3;
    BtnCtrl* b = MakeButton("15");
    test::RunFrames(1);
    EXPECT_TRUE(b->IsLocked());
    EXPECT_FALSE(Data().isUnlocked[15]);
}

TEST_F(BtnCtrlTest, ATapOpensThePanelForTheLevel) {
    // Three different values tell the sources apart: 140 must arrive in highScore, while
    // highScoreText must show the 57 coins of coinsPerLevel.
    Data().numberOfStars[1] = 2;
    Data().highscores[1] = 140;
    Data().coinsPerLevel[1] = 57;
    LevelConfirm* lc = MakePanel();
    BtnCtrl* b = MakeButton("1");
    test::RunFrames(1);
    ASSERT_EQ(b->levelConfirm.Get(), lc);
    b->SetLevel();
    EXPECT_TRUE(Active(lc->ConfirmPanel));
    EXPECT_FALSE(Active(lc->extraLifePanel));
    EXPECT_EQ(lc->levelToLoad, 1);
    EXPECT_EQ(lc->nextlevel, "1");
    EXPECT_EQ(lc->starsActive, 2);
    EXPECT_EQ(lc->highScore, 140);
    EXPECT_EQ(lc->starText->text, "2/3");
    EXPECT_EQ(lc->highScoreText->text, "57");
    EXPECT_EQ(StarImages(), (std::vector<bool>{true, true, false}));
}

// SetLevel hands over the level, its stars and its score even when no life is left; the lives
// decide which of the two panels opens.
TEST_F(BtnCtrlTest, WithNoLivesATapOpensTheExtraLifePanelButStillChoosesTheLevel) {
    Data().lives = 0;
    Data().numberOfStars[1] = 1;
    Data().highscores[1] = 60;
    LevelConfirm* lc = MakePanel();
    BtnCtrl* b = MakeButton("1");
    test::RunFrames(1);
    b->SetLevel();
    EXPECT_TRUE(Active(lc->extraLifePanel));
    EXPECT_FALSE(Active(lc->ConfirmPanel));
    EXPECT_EQ(lc->levelToLoad, 1);
    EXPECT_EQ(lc->starsActive, 1);
    EXPECT_EQ(lc->highScore, 60);
}

TEST_F(BtnCtrlTest, ALockedLevelTapChangesNothing) {
    // The two rows are refused for different reasons. Level 2 is locked in the record and its tap
    // logs nothing; level 15 is unlocked there but has no scene, which gives one line.
    const struct {
        const char* button;
        bool unlocked;
        std::size_t lines;
    } cases[] = {{"2", false, 0}, {"15", true, 1}};   // 15 has no scene: one line per tap
    LevelConfirm* lc = MakePanel();
    test::RunFrames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Clearing the log per row keeps the count to the lines of this row's button and tap.
        Log::ClearCapture();
        Data().isUnlocked[static_cast<std::size_t>(std::stoi(c.button))] = c.unlocked;
        // Level 2 has stars to hand over, so starsActive staying 0 shows that the refused tap
        // copied nothing.
        Data().numberOfStars[2] = 3;
        // 7 is the level of neither button, so a tap that wrote its own number would show.
        lc->levelToLoad = 7;
        BtnCtrl* b = MakeButton(c.button);
        test::RunFrames(1);
        b->SetLevel();
        EXPECT_EQ(lc->levelToLoad, 7);
        EXPECT_EQ(lc->starsActive, 0);
        EXPECT_FALSE(Active(lc->ConfirmPanel));
        EXPECT_FALSE(Active(lc->extraLifePanel));
        EXPECT_EQ(Log::Count("cannot be started yet: it has no scene"), c.lines);
    }
}

TEST_F(BtnCtrlTest, AButtonNotNamedByANumberStaysLockedWithOneLine) {
    MakePanel();
    BtnCtrl* b = MakeButton("Castle");
    // This frame also hides the confirmation, which is up when the panel is made; the last check
    // therefore shows that the tap did not open it.
    test::RunFrames(1);
    EXPECT_TRUE(b->IsLocked());
    // 0 stands for a name that is not a number.
    EXPECT_EQ(b->LevelNumber(), 0);
    EXPECT_EQ(Log::Count("its name is not a level number"), 1u);
    b->SetLevel();
    EXPECT_FALSE(Active(panel->ConfirmPanel));
}

} // namespace
} // namespace fq
