// Scene changes from buttons: which of them restart the level music and which save, the reloads
// of the active scene (the pause panel's Restart saves), the missing music player, and the quit button.
#include <gtest/gtest.h>

#include "level/GameCtrl.h"
#include "menus/AppClose.h"
#include "menus/MenuTestSupport.h"
#include "menus/SceneChanger.h"
#include "music/MusicTestSupport.h"

namespace fq {
namespace {

// Drives SceneChanger through the real engine, with scenes "World_1", "1" and "2" built in code.
// The fixture opens scene "1" as the running level and makes the save store; a test then adds what
// it needs of a music player, a level controller and a changer, asks for a change and runs frames
// before looking at the result. Music is judged by stem play counts and clip names, saving by a
// coin count read back from the file. Objects placed in the old scene die with it, so nothing of
// that scene may be used after a change.
class SceneChangerTest : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        UseScenes({"Boot", "World_1", "1", "2"});
        for (const char* name : {"World_1", "1", "2"})
            test::CodeScenes()[name] = {0, [](Scene& s) {
                                            return std::vector<GameObject*>{
                                                Engine::Instance().CreateUnplacedObject("SceneRoot", &s, nullptr)};
                                        }};
        // The 2 is the position of "1" in the list given to UseScenes, counting from 0.
        level = &Engine::Instance().CreateScene("1", 2);
        MakeStore();
    }
    /// The level controller of the running level, with its theme.
    void MakeLevel(const char* theme) {
        // The object is never placed in the scene, so the test assigns GameCtrl::instance itself.
        GameObject* go = Engine::Instance().CreateUnplacedObject("GameCtrl", level, nullptr);
        GameCtrl* gc = go->AddComponent<GameCtrl>();
        gc->gameTheme = test::Clip(theme);
        GameCtrl::instance = gc;
    }
    // The changer lives in the level's scene, so a scene change unloads it together with any
    // routine it runs.
    SceneChanger* MakeChanger() { return Engine::Instance().CreateObject("SceneChanger", level)->AddComponent<SceneChanger>(); }
    int PlayCount(MusicPlayer& p, int stem) { return p.stems[static_cast<std::size_t>(stem)].source->state().playCount; }
    /// Whether the record in memory was written: it is changed, then read back from the file.
    bool CoinsWereSaved(int coins) {
        // No test expects -1, so a read that brings nothing back cannot pass for a saved value.
        Data().coins = -1;
        DataCtrl::Instance()->Read();
        return Data().coins == coins;
    }

    Scene* level = nullptr;
};

TEST_F(SceneChangerTest, EachChangeRestartsTheMusicAndSavesAsItShould) {
    // The two reloads take no scene name, so their target stays empty. They differ in one column:
    // RestartScene saves and LoadCurrentScene does not.
    const struct {
        const char* name;
        int operation;   // 0 LoadScene, 1 LoadSceneNoMusic, 2 LoadCurrentScene, 3 RestartScene
        const char* target;
        const char* activeAfter;
        bool musicRestarted;
        bool saved;
    } cases[] = {
        {"LoadScene", 0, "2", "2", true, true},
        {"LoadSceneNoMusic", 1, "World_1", "World_1", false, true},
        {"LoadCurrentScene", 2, "", "1", true, false},
        {"RestartScene", 3, "", "1", true, true},
    };
    MusicPlayer* player = test::MakeMusicPlayer();
    player->SetStem(0, test::Clip("music:menu/drums"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A reload (the cases before) left a new scene "1" in place of the one `level` named.
        level = Engine::Instance().FindScene("1");
        // Scene "1" is gone after the cases that went to "2" and "World_1", so the cases that
        // follow them build it again and make it active. After LoadCurrentScene the reloaded "1"
        // is found by its name.
        if (!level) {
            level = &Engine::Instance().CreateScene("1", 2);
            Engine::Instance().SetActiveScene(*level);
        }
        // A restart in an earlier case left the level's theme on stem 0. Going back to the menu
        // clip lets the names below tell whether this case changed it.
        player->SetStem(0, test::Clip("music:menu/drums"));
        MakeLevel("music:meadow/drums");
        SceneChanger* changer = MakeChanger();
        GameObject* marker = Engine::Instance().CreateObject("Marker", level);
        // The reference turns false once its object is destroyed. That shows a reload, where the
        // scene name is "1" both before and after.
        Ref<GameObject> old = marker;
        const int before = PlayCount(*player, 2);
        // The file now holds 1 coin and the memory 77. After the change the file reads 77 if the
        // operation saved and still 1 if it did not.
        Data().coins = 1;
        DataCtrl::Instance()->Save();
        Data().coins = 77;
        if (c.operation == 0) changer->LoadScene(c.target);
        else if (c.operation == 1) changer->LoadSceneNoMusic(c.target);
        else if (c.operation == 2) changer->LoadCurrentScene();
        else changer->RestartScene();
        test::RunFrames(1);
        EXPECT_EQ(ActiveSceneName(), c.activeAfter);
        EXPECT_FALSE(old);   // the scene was replaced (a reload too)
        EXPECT_EQ(PlayCount(*player, 2) == before + 1, c.musicRestarted);
        EXPECT_EQ(player->GetStem(0)->name, c.musicRestarted ? "music:meadow/drums" : "music:menu/drums");
        // The test sets stem 0 alone; the other stems follow its theme, so meadow drums on stem 0
        // bring meadow melody to stem 3.
        EXPECT_EQ(player->stems[3].clip->name, c.musicRestarted ? "music:meadow/melody" : "music:menu/melody");
        EXPECT_TRUE(CoinsWereSaved(c.saved ? 77 : 1));
    }
}

TEST_F(SceneChangerTest, TheRestartRunsOnTheChangerAndEndsWithItsScene) {
    MusicPlayer* player = test::MakeMusicPlayer();
    MakeLevel("music:meadow/drums");
    MakeChanger()->LoadScene("2");
    test::RunFrames(5);
    EXPECT_TRUE(player->stems[1].source->isPlaying());
    // The volume step would have come 0.05 s after the start, but the changer was unloaded first.
    EXPECT_EQ(player->stems[1].source->volume, 0.0f);
    // The restart routine belonged to the changer in scene "1" and went with it, which leaves the
    // stems playing but silent.
    EXPECT_EQ(Engine::Instance().RunningRoutineCount(), 0u);
}

TEST_F(SceneChangerTest, OutsideALevelTheMusicPlaysOn) {
    MusicPlayer* player = test::MakeMusicPlayer();
    player->SetStem(0, test::Clip("music:menu/drums"));
    player->StartRoutine(player->RestartAllStems());
    test::RunFrames(3);
    // Counted after the stems have started, so that first start is not taken for a restart. No
    // level controller is made here, and that is why LoadScene leaves the music alone.
    const int before = PlayCount(*player, 0);
    Data().coins = 12;
    MakeChanger()->LoadScene("World_1");
    test::RunFrames(1);
    EXPECT_EQ(ActiveSceneName(), "World_1");
    EXPECT_EQ(PlayCount(*player, 0), before);
    EXPECT_EQ(player->GetStem(0)->name, "music:menu/drums");
    EXPECT_TRUE(CoinsWereSaved(12));
}

TEST_F(SceneChangerTest, WithoutAMusicPlayerTheChangeAndTheSaveStillHappen) {
    MakeLevel("music:meadow/drums");
    Data().coins = 31;
    MakeChanger()->LoadScene("2");
    // LoadScene reports the missing player at once, before a frame has run, and still goes on to
    // the save and the change.
    EXPECT_EQ(Log::Count("Music Player error, start from main scene"), 1u);
    test::RunFrames(1);
    EXPECT_EQ(ActiveSceneName(), "2");
    EXPECT_TRUE(CoinsWereSaved(31));
}

TEST_F(SceneChangerTest, AnUnknownSceneIsReportedAndTheGameGoesOn) {
    Data().coins = 8;
    // "Nowhere" is not in the list given to UseScenes. The failed load leaves scene "1" active,
    // yet the record is saved as for a known scene.
    MakeChanger()->LoadSceneNoMusic("Nowhere");
    test::RunFrames(1);
    EXPECT_EQ(ActiveSceneName(), "1");
    EXPECT_EQ(Log::Count("Scene Nowhere cannot be loaded"), 1u);
    EXPECT_TRUE(CoinsWereSaved(8));
}

TEST_F(SceneChangerTest, CloseAppLogsAndAsksToQuit) {
    AppClose* quit = Engine::Instance().CreateObject("Quit")->AddComponent<AppClose>();
    EXPECT_FALSE(Engine::Instance().QuitRequested());
    quit->CloseApp();
    EXPECT_TRUE(Engine::Instance().QuitRequested());
    EXPECT_EQ(Log::Count("QUIT GAME!"), 1u);
}

} // namespace
} // namespace fq
