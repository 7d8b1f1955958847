// The level check for every level scene of the game ("1" to "15", whichever exist): it loads the
// scene as the game does and holds it to the level plan's checklist (LevelCheck.h); no warning or
// error may be logged at load; a dog dropped into each pit or pool dies with one life taken.
// A small map with one fault of each kind shows that the check finds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BuildList.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/GameCtrl.h"
#include "levels/LevelCheck.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Tilemap.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

const std::string k_Content = std::string(FQ_SOURCE_DIR) + "/content";
const std::string k_Faults = std::string(FQ_TEST_DIR) + "/levels/faults";

/// The level numbers whose scene exists as a Tiled map or a JSON scene.
std::vector<int> ExistingLevels() {
    std::vector<int> out;
    for (int n = 1; n <= 15; ++n)
        if (fs::exists(k_Content + "/levels/" + std::to_string(n) + ".tmj") ||
            fs::exists(k_Content + "/scenes/" + std::to_string(n) + ".json"))
            out.push_back(n);
    return out;
}

class LevelScene : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallContentLoaders();
        Physics2D::Install();
        Input::Reset();
    }
    void TearDown() override {
        Log::SetEchoLevel(LogLevel::Warning);
        EngineTest::TearDown();
    }

    /// Starts the game as a player does (the boot scene sets up the record and the music), then
    /// loads `name` (from the game's build list and `extraDirs`) and runs its first frame; the
    /// warnings and errors logged by the level meanwhile.
    std::vector<std::string> Load(const std::string& name, const std::vector<std::string>& extraDirs = {}) {
        Log::SetEchoLevel(LogLevel::Error);
        BuildList::Install(extraDirs);
        EXPECT_TRUE(SceneManager::LoadSceneNow("Boot"));
        RunFrames(1);
        Log::ClearCapture();
        EXPECT_TRUE(SceneManager::LoadSceneNow(name)) << name;
        RunFrames(1);
        std::vector<std::string> lines;
        for (const LogLine& line : Log::Lines())
            if (line.level != LogLevel::Info) lines.push_back(line.text);
        return lines;
    }

    static GameCtrl* Controller() { return GameCtrl::instance.Get(); }
    static int Lives() { return DataCtrl::Instance() ? DataCtrl::Instance()->gameData().lives : -1; }

    /// Runs frames until the countdown has ended (false when it never does).
    static bool UntilPlaying() {
        for (int i = 0; i < 300; ++i) {
            if (Controller() && Controller()->currentState == GameState::Move) return true;
            RunFrames(1);
        }
        return false;
    }
};

class LevelCheck : public LevelScene, public ::testing::WithParamInterface<int> {};

TEST_P(LevelCheck, HoldsToTheChecklist) {
    const std::string name = std::to_string(GetParam());
    const std::vector<std::string> logged = Load(name);
    for (const std::string& line : logged) ADD_FAILURE() << "level " << name << " logged at load: " << line;
    for (const std::string& fault : CheckLoadedLevel(GetParam())) ADD_FAILURE() << fault;
}

/// The columns of each pit and pool, from the ground layer: drops to fall into.
std::vector<int> DropColumns() {
    std::vector<int> columns;
    GameObject* ground = Engine::Instance().Find("Ground", true);
    auto* tiles = ground ? ground->GetComponent<TilemapRenderer>() : nullptr;
    if (!tiles) return columns;
    const int bottom = tiles->height - 1;
    int runStart = -1;
    for (int x = 0; x <= tiles->width; ++x) {
        const bool open = x < tiles->width && tiles->TileAt(x, bottom) < 0;
        if (open && runStart < 0) runStart = x;
        if (!open && runStart >= 0) {
            columns.push_back((runStart + x - 1) / 2);
            runStart = -1;
        }
    }
    return columns;
}

TEST_P(LevelCheck, EveryDropKillsWithOneLifeTaken) {
    const std::string name = std::to_string(GetParam());
    Load(name);
    const std::vector<int> drops = DropColumns();
    for (int x : drops) {
        SCOPED_TRACE("the drop at x " + std::to_string(x));
        Load(name);
        ASSERT_TRUE(UntilPlaying());
        GameObject* player = Engine::Instance().FindWithTag("Player");
        ASSERT_TRUE(player);
        // Each drop costs a life of the one record; enough are left for the next.
        DataCtrl::Instance()->gameData().lives = 5;
        const int lives = Lives();
        // Just above the map's bottom row in the middle of the drop, standing still.
        player->transform().SetPosition({static_cast<float>(x) + 0.5f, 1.5f, 0});
        if (auto* body = player->GetComponent<Rigidbody2D>()) body->SetVelocity({0, 0});
        // The fall starts the death sequence (dead, then the respawn countdown) with one life less.
        bool dead = false;
        for (int i = 0; i < 120 && !dead; ++i) {
            RunFrames(1);
            dead = Controller()->currentState != GameState::Move;
        }
        EXPECT_TRUE(dead);
        EXPECT_EQ(Lives(), lives - 1);
        RunFrames(5);
        EXPECT_NE(Controller()->currentState, GameState::Move);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelCheck, ::testing::ValuesIn(ExistingLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST(StarFormula, FollowsTheLevelPlansTable) {
    struct Case {
        int m, e, one, two, three;
    };
    // Rows of the plan's table: M/E → 2★/3★.
    for (const Case& c : {Case{5, 6, 59, 60, 100}, Case{6, 7, 59, 60, 120}, Case{8, 10, 79, 80, 180},
                          Case{9, 12, 99, 100, 220}, Case{12, 15, 119, 120, 280}, Case{14, 19, 139, 140, 360},
                          Case{1, 1, 19, 20, 40}}) {
        const StarThresholds t = ThresholdsFor({c.m, c.e});
        EXPECT_EQ(t.one, c.one) << c.m << "/" << c.e;
        EXPECT_EQ(t.two, c.two) << c.m << "/" << c.e;
        EXPECT_EQ(t.three, c.three) << c.m << "/" << c.e;
    }
}

// A map made by the level builder with one fault of each kind the check looks for.
class FaultyLevel : public LevelScene {};

TEST_F(FaultyLevel, EachFaultIsFound) {
    Load("Faults", {k_Faults});
    const std::vector<std::string> faults = CheckLoadedLevel(3, "meadow");
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    for (const char* expected : {
             "GameCtrl.maxTime is 0, not 600",
             "LevelCompleteCtrl.levelNumber is 1",
             "the star thresholds 59/60/100 do not follow M 2 and E 3: 19/20/40",
             "2 endings",
             "the patrol of \"Critter 2\" (39.5 to 46.5) is not inside its ground: no floor at x 38",
             "the patrol of \"Critter 3\" (52.5 to 57.5) runs into a wall at x 55",
             "the sign \"Sign: Roof\" at (10.5, 4.5) has something above it in row 7",
             "the checkpoint \"Checkpoint 1\" at (22.5, 4.5) stands 2.5 tiles from the pit at x 25-27",
             "the checkpoint \"Checkpoint 1\" at (22.5, 4.5) stands 3 tiles from the patrol of \"Critter 1\"",
             "the water at (30, 0) is not inside a \"Water\" trigger",
             "the draft \"Draft 1\" ends over a pit at x 26",
             "the draft \"Draft 2\" has its top edge along the floor at x 40, row 4",
             "offPathEnemies names \"Critter 9\", which is no enemy",
             "no bone bag (tagged Powerup_Bullet) within the first 15 tiles",
             "the bone bags give 0 bones (at least 10)",
             "key 0 at (5.5, 4.5) does not fill the passage it sits in",
             "a level with keys needs all three, 0, 1 and 2",
         })
        EXPECT_NE(all.find(expected), std::string::npos) << "missing: " << expected << "\nfound:\n" << all;
}

// From level 9 on, the key vault's key 2 and the finish flag together make the one ending, as long
// as key 2 lies well away from the flag; before level 9 the two are two endings.
TEST_F(FaultyLevel, AVaultsKeyTwoStaysAwayFromTheFinishFlag) {
    Load("NearVault", {k_Faults});
    std::string vault, earlier;
    for (const std::string& f : CheckLoadedLevel(9, "caves")) vault += f + "\n";
    for (const std::string& f : CheckLoadedLevel(6, "caves")) earlier += f + "\n";
    EXPECT_NE(vault.find("the vault's key 2 at (34.5, 4.5) lies less than 10 tiles from the finish flag"), std::string::npos)
        << vault;
    EXPECT_EQ(vault.find("endings"), std::string::npos) << vault;
    EXPECT_NE(earlier.find("2 endings"), std::string::npos) << earlier;
}

// A boss level lays twice the boss's hits in bones before the arena; bones inside it do not count.
TEST_F(FaultyLevel, ABossFightHasBonesEnoughBeforeIt) {
    Load("BossShort", {k_Faults});
    std::string all;
    for (const std::string& f : CheckLoadedLevel(8, "beach")) all += f + "\n";
    EXPECT_NE(all.find("the bones before the arena's entrance give 5 (twice the boss's 9 hits is 18)"), std::string::npos)
        << all;
}

} // namespace
} // namespace fq::test
