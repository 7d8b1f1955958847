// The enemy spawner: a copy every spawnDelay in any level state, its boss watch (inactive from
// the start, later, gone; off for good), RemoveEnemies and AllowSpawn for the arena's reset, ReleaseEnemies for its end, a
// spawner switched off mid-wait, the bound on copies alive, and the designer checks.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/EnemySpawner.h"
#include "platform/content/Instantiate.h"

namespace fq {
namespace {

using test::RunFrames;

// Runs one spawner against a boss object that the tests switch off, bring back or destroy. The
// spawner's own enabled flag and the active state of its object are separate things here, and
// several tests depend on the difference.
class EnemySpawnerTest : public test::EnemyWorld {
protected:
    /// A spawner of plain "Minion" objects every `delay` s, watching `boss` (a live object unless
    /// `withBoss` is false).
    EnemySpawner* Spawner(float delay, bool withBoss = true, const std::function<void(EnemySpawner&)>& setup = {}) {
        if (withBoss) boss = Engine::Instance().CreateObject("Boss");
        GameObject* go = Engine::Instance().CreateUnplacedObject("Burrow", nullptr, nullptr);
        go->transform().SetPosition({2, 3, 0});
        spawner = go->AddComponent<EnemySpawner>();
        spawner->enemy = Minion();
        spawner->spawnDelay = delay;
        if (withBoss) spawner->EnemyBoss = boss->ref();
        // Runs after the defaults, so a test can override any of them, and before Place, so the
        // spawner starts with the final values.
        if (setup) setup(*spawner);
        // Drops whatever was logged while building, so that counts of log lines cover the time
        // from placing the spawner onwards.
        Log::ClearCapture();
        Engine::Instance().Place(*go);
        return spawner;
    }
    /// A template that removes itself after 100 s, as spawned enemies do.
    static std::shared_ptr<Template> Minion() {
        auto t = test::NamedTemplate("Minion");
        // Works on a copy of the plan, which only takes effect once it is handed back through
        // SetPlan.
        ObjectPlan plan = t->plan();
        ComponentPlan expiry;
        expiry.type = TypeRegistry::Instance().FindComponent("DestroyWithDelay");
        // 100 s is longer than any test using this template runs, so no copy expires midway and
        // upsets a count.
        expiry.fieldSets.push_back(FieldSet{{{"delay", 100}}, "test"});
        plan.components.push_back(expiry);
        t->SetPlan(plan, "test");
        return t;
    }
    // Counts by name in the whole level, so copies that are no longer children of the spawner are
    // included.
    int Made() const { return static_cast<int>(Named("Minion").size()); }

    GameObject* boss = nullptr;
    EnemySpawner* spawner = nullptr;
};

struct CadenceCase {
    const char* name;
    GameState state;
};

class SpawnerCadenceTest : public EnemySpawnerTest, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(SpawnerCadenceTest, ItMakesACopyEverySpawnDelayWhateverTheLevelState) {
    Level(GetParam().state);
    Spawner(2);
    RunFrames(1);
    EXPECT_EQ(Made(), 1);
    ASSERT_EQ(spawner->gameObject().children().size(), 1u);
    EXPECT_TRUE(NearlyEqual(spawner->gameObject().Child(0)->transform().position(), Vector3{2, 3, 0}));
    // 59 frames have now run, one short of the 2 s delay. Three more make 62 and the second copy
    // must be there; the third is due by frame 124.
    RunFrames(58);
    EXPECT_EQ(Made(), 1);
    RunFrames(3);
    EXPECT_EQ(Made(), 2);
    RunFrames(62);   // the wait ends after a frame's steps: the next copy comes with the frame after
    EXPECT_EQ(Made(), 3);
}

INSTANTIATE_TEST_SUITE_P(States, SpawnerCadenceTest,
                         ::testing::Values(CadenceCase{"Move", GameState::Move}, CadenceCase{"Loading", GameState::Loading},
                                           CadenceCase{"Hurt", GameState::Hurt}, CadenceCase{"Win", GameState::Win}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemySpawnerTest, ABossInactiveFromTheStartGetsExactlyOneCopyThenTheSpawnerIsOff) {
    Level(GameState::Move);
    Spawner(1);
    // The boss goes inactive after the spawner is placed but before its first frame. One copy
    // still appears, so the spawner looks at its boss only after making a copy.
    boss->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Made(), 1);
    EXPECT_FALSE(spawner->enabled());
    RunFrames(90);
    EXPECT_EQ(Made(), 1);
}

TEST_F(EnemySpawnerTest, OnceItsBossIsInactiveItStaysOffEvenWhenTheBossComesBack) {
    Level(GameState::Move);
    Spawner(1);
    // With a delay of 1 s, 35 frames hold two copies: one in the first frame and one shortly after
    // the 30th.
    RunFrames(35);
    EXPECT_EQ(Made(), 2);
    boss->SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(spawner->enabled());
    boss->SetActive(true);
    // Switching the object off and on must not set the component's enabled flag again, or a beaten
    // boss's spawner would come back to life.
    spawner->gameObject().SetActive(false);
    spawner->gameObject().SetActive(true);   // the level controller activating it again
    RunFrames(90);
    EXPECT_EQ(Made(), 2);
    EXPECT_FALSE(spawner->enabled());
}

TEST_F(EnemySpawnerTest, ABossRemovedFromTheSceneCountsAsInactive) {
    Level(GameState::Move);
    Spawner(1);
    RunFrames(1);
    // The reference was set and its object is now gone, which ends the spawning. A reference that
    // was never set is another matter: it is logged as a level check and copies are still made.
    Engine::Instance().Destroy(boss);
    RunFrames(2);
    EXPECT_FALSE(spawner->enabled());
}

TEST_F(EnemySpawnerTest, RemoveEnemiesClearsItsChildrenButNotTheOnesReleased) {
    Level(GameState::Move);
    Spawner(1);
    RunFrames(35);
    ASSERT_EQ(Made(), 2);
    // The lever frees the brood: a released copy is no child any more.
    spawner->gameObject().Child(0)->SetParent(nullptr);
    spawner->RemoveEnemies();
    // The removal takes effect with the next frame. Of the two copies, only the one detached from
    // the spawner is left.
    RunFrames(1);
    EXPECT_EQ(Made(), 1);
    EXPECT_TRUE(spawner->gameObject().children().empty());
}

TEST_F(EnemySpawnerTest, ReleasedEnemiesStayInTheLevelWhereTheyAreWhenTheSpawnerGoes) {
    Level(GameState::Move);
    Spawner(1);
    RunFrames(35);
    ASSERT_EQ(Made(), 2);
    GameObject* first = spawner->gameObject().Child(0);
    // Moved away from the spawner at {2, 3}, so that a release which put the copy back or kept
    // only its local position would be noticed.
    first->transform().SetPosition({9, 4, 0});
    ArenaSpawner* arena = spawner;
    arena->ReleaseEnemies();   // the boss is beaten: the lever frees the brood
    EXPECT_TRUE(spawner->gameObject().children().empty());
    EXPECT_EQ(first->transform().position(), (Vector3{9, 4, 0}));
    spawner->gameObject().SetActive(false);   // and the fight's spawner goes
    // After the release the spawner has no children, so neither switching it off nor this call can
    // reach the freed copies.
    arena->RemoveEnemies();
    RunFrames(1);
    ASSERT_EQ(Made(), 2);
    for (const GameObject* made : Named("Minion")) EXPECT_TRUE(made->activeInHierarchy());
}

TEST_F(EnemySpawnerTest, TheArenaResetLetsItSpawnAtOnceAfterAFightEndedMidWait) {
    Level(GameState::Move);
    Spawner(6);
    RunFrames(1);
    EXPECT_EQ(Made(), 1);
    spawner->gameObject().SetActive(false);   // the fight ends (DeactivateEnemySpawner)
    // One second into a wait of 6, so the wait can't have ended by itself when the next fight
    // begins.
    RunFrames(30);
    ArenaSpawner* arena = spawner;
    arena->RemoveEnemies();
    arena->AllowSpawn();
    RunFrames(1);
    // The reset clears the old copy, and the permission to spawn makes nothing while the spawner's
    // object is inactive.
    EXPECT_EQ(Made(), 0);
    spawner->gameObject().SetActive(true);   // the next fight starts
    RunFrames(1);
    EXPECT_EQ(Made(), 1);
}

TEST_F(EnemySpawnerTest, ActivatedAgainAfterAWaitCutShortItSpawnsAgain) {
    Level(GameState::Move);
    Spawner(6);
    RunFrames(1);
    spawner->gameObject().SetActive(false);
    spawner->gameObject().SetActive(true);
    RunFrames(1);
    // The first copy was never removed, so the second one proves that activation alone ends the
    // interrupted wait.
    EXPECT_EQ(Made(), 2);
}

TEST_F(EnemySpawnerTest, LeftRunningItKeepsNoMoreThanMaxAliveCopies) {
    Level(GameState::Move);
    Spawner(0.5f, true, [](EnemySpawner& s) { s.maxAlive = 3; });
    // 10 s at one copy every 0.5 s would give about 20 copies without the bound.
    RunFrames(30 * 10);
    EXPECT_EQ(spawner->AliveCount(), 3);
    EXPECT_EQ(Made(), 3);
    // Enemies are switched off when they die, not destroyed, so an inactive child has to free its
    // place. The 20 frames that follow are longer than one delay.
    spawner->gameObject().Child(0)->SetActive(false);   // one is killed
    RunFrames(20);
    EXPECT_EQ(spawner->AliveCount(), 3);
}

TEST_F(EnemySpawnerTest, TheGamesImpsExpireSoThePenKeepsTwoAlive) {
    Level(GameState::Move);
    GameObject* go = Instantiate(*Template::Find("EnemySpawner"), {0, 20, 0});
    boss = Engine::Instance().CreateObject("Orc");
    go->GetComponent<EnemySpawner>()->EnemyBoss = boss->ref();
    Box({0, 15}, {40, 1});
    int most = 0;
    for (int second = 0; second < 70; ++second) {
        // Takes one sample a second for 70 s. Copies come at about 0, 10 and 20 s and the first is
        // gone at 19, so the third never meets it.
        RunFrames(30);
        most = std::max(most, go->GetComponent<EnemySpawner>()->AliveCount());
    }
    EXPECT_EQ(most, 2) << "an imp every 10 s, each gone after 19 s";
}

// A spawner with one bad setting. The setup spoils the value, line is the text expected in the
// log, and spawns tells whether copies are made in spite of it.
struct CheckCase {
    const char* name;
    bool withBoss;
    std::function<void(EnemySpawner&)> setup;
    const char* line;
    bool spawns;
};

class SpawnerCheckTest : public EnemySpawnerTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SpawnerCheckTest, ABadDesignerValueIsOneLevelCheckLine) {
    Level(GameState::Move);
    // The faulty values are meant to be logged, so the echo is off while they are and back on
    // before any check can fail.
    Log::SetEchoToStderr(false);
    Spawner(1, GetParam().withBoss, GetParam().setup);
    RunFrames(2);
    Log::SetEchoToStderr(true);
    // Both counts being one means that the expected text is in the only level check line, with no
    // second complaint beside it.
    EXPECT_EQ(Log::Count("Level check"), 1u);
    EXPECT_EQ(Log::Count(GetParam().line), 1u);
    EXPECT_EQ(Made(), GetParam().spawns ? 1 : 0);
}

// Two of the faults leave the spawner with nothing it can do, and it makes no copies. The other
// two are only reported. The last case swaps in a bare template without the timed removal that the
// fixture adds.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnerCheckTest,
    ::testing::Values(
        CheckCase{"NoTemplate", true, [](EnemySpawner& s) { s.enemy.reset(); }, "has no enemy template", false},
        CheckCase{"NoDelay", true, [](EnemySpawner& s) { s.spawnDelay = 0; }, "is not above 0; it makes no enemies", false},
        CheckCase{"NoBoss", false, {}, "has no EnemyBoss", true},
        CheckCase{"CopiesThatNeverGo", true, [](EnemySpawner& s) { s.enemy = test::NamedTemplate("Minion"); },
                  "never removes itself", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fq
