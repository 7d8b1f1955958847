// Fish and their spawner: one fish at a time after a random wait, the launch and the flip as it
// falls, the bone that stops the spawner for good (killed or not), the fish cleared by a death of
// the player, a spawner switched off mid-wait, and the designer checks.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/FishAI.h"
#include "enemies/FishSpawner.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace fq {
namespace {

using test::RunFrames;

// Runs a real spawner and the game's fish template frame by frame and checks how spawning depends
// on the level state, on bullets and on the fish before it. Each test calls Level first, which
// fixes the level state, and those with a fixture spawner then call Spawner, which stores it in
// the shared field that Fish reads. Frames are a thirtieth of a second, so a wait of 1 s is 30
// frames. Most bullet contacts are sent by calling the fish's collision hook; one test sends a
// real bone through the physics instead.
class FishTest : public test::EnemyWorld {
protected:
    /// A spawner at the origin making the game's fish, waiting `min`..`max` s between fish.
    FishSpawner* Spawner(float min = 1, float max = 3, const std::function<void(FishSpawner&)>& setup = {}) {
        // Left unplaced until every designer value is set, because the creation hooks must see the
        // final values.
        GameObject* go = Engine::Instance().CreateUnplacedObject("FishSpawner", nullptr, nullptr);
        spawner = go->AddComponent<FishSpawner>();
        spawner->fish = Template::Find("Fish");
        spawner->minSpawnDelay = min;
        spawner->spawnDelay = max;
        // Runs after the defaults above, so a test can overwrite the delays or the template it was
        // given.
        if (setup) setup(*spawner);
        // Level may already have logged check lines of its own; clearing here, just before
        // placing, makes later counts cover the spawner alone.
        Log::ClearCapture();
        Engine::Instance().Place(*go);
        return spawner;
    }
    /// The fish the spawner holds now (being removed or not).
    std::vector<GameObject*> Fish() const {
        std::vector<GameObject*> out;
        // A child whose removal has been requested is left out, so a fish counts as gone as soon
        // as Destroy is called on it, even while it is still in the child list.
        for (GameObject* child : spawner->gameObject().children())
            if (!child->IsDestroyRequested()) out.push_back(child);
        return out;
    }
    // Null until Spawner() runs, so Fish() must not be called before it.
    FishSpawner* spawner = nullptr;
};

TEST_F(FishTest, ItMakesOneFishAtATimeAndTheNextOnlyAfterTheLastIsGoneAndTheWait) {
    Level(GameState::Move);
    Spawner(1, 1);
    RunFrames(1);
    ASSERT_EQ(Fish().size(), 1u);
    // A Ref rather than a raw pointer, since the object is destroyed during the test and the check
    // below must still be able to ask whether it exists.
    Ref<GameObject> first = Fish()[0]->ref();
    // The game's fish goes 2.5 s after it appears; its 1 s wait has passed by then.
    for (int i = 0; i < 70; ++i) {
        RunFrames(1);
        // Counts raw children instead of Fish(), so a second fish made while the first is still
        // being removed would fail here too.
        ASSERT_EQ(spawner->gameObject().children().size(), 1u) << "frame " << i;
    }
    EXPECT_TRUE(first) << "still the first fish";
    // Brings the total to 79 frames, about 2.63 s, just past the fish's 2.5 s.
    RunFrames(8);
    EXPECT_FALSE(first);
    ASSERT_EQ(Fish().size(), 1u) << "the next one as soon as the first is gone";
    EXPECT_LT(Fish()[0]->transform().position().y, 0.5f) << "a new fish, at the spawner";
}

TEST_F(FishTest, TheWaitIsDrawnBetweenTheShortestAndTheLongest) {
    Level(GameState::Move);
    // A fixed seed makes the drawn waits the same on each run, so the spread check at the end
    // cannot fail by chance.
    Random::Seed(7);
    Spawner(1, 3);
    RunFrames(1);
    std::vector<float> waits;
    double madeAt = Time::time();
    // Each fish removed at once, so the gaps between fish are the waits.
    for (int frame = 0; frame < 30 * 40 && waits.size() < 8; ++frame) {
        // Fish() skips a fish once it is destroyed, so a non-empty list after the next frame means
        // a new one.
        for (GameObject* f : Fish()) Engine::Instance().Destroy(f);
        RunFrames(1);
        if (!Fish().empty()) {
            // Gaps are measured in whole frames of about 0.033 s, which is why the limits below
            // allow 0.05 s under and 0.1 s over.
            waits.push_back(static_cast<float>(Time::time() - madeAt));
            madeAt = Time::time();
        }
    }
    // Eight waits of at most 3 s take about 24 s, well inside the loop's limit of 1200 frames, or
    // 40 s.
    ASSERT_EQ(waits.size(), 8u);
    float shortest = 10, longest = 0;
    for (float w : waits) {
        EXPECT_GE(w, 1.0f - 0.05f);
        EXPECT_LE(w, 3.0f + 0.1f);
        shortest = std::min(shortest, w);
        longest = std::max(longest, w);
    }
    EXPECT_GT(longest - shortest, 0.2f) << "the waits vary";
}

TEST_F(FishTest, AFishLeapsUpAndIsDrawnUpsideDownWhileItFalls) {
    Level(GameState::Move);
    Spawner();
    RunFrames(1);
    // at(0) throws on an empty list, so a missing fish fails the test instead of reading past the
    // end.
    GameObject* fish = Fish().at(0);
    const float mass = fish->GetComponent<Rigidbody2D>()->mass;
    EXPECT_GE(mass, FishAI::k_MinMass);
    EXPECT_LE(mass, FishAI::k_MaxMass);
    auto* sr = fish->GetComponentInChildren<SpriteRenderer>();
    RunFrames(3);
    EXPECT_GT(fish->GetComponent<Rigidbody2D>()->velocity().y, 5);
    EXPECT_FALSE(sr->flipY);
    float top = 0;
    // Ends on the first frame where the fish no longer rises; the limit of 60 frames keeps a fish
    // that never falls from hanging the test.
    for (int i = 0; i < 60 && fish->GetComponent<Rigidbody2D>()->velocity().y > 0; ++i) {
        RunFrames(1);
        top = std::max(top, fish->transform().position().y);
    }
    EXPECT_GT(top, 4.0f) << "a force of 520 over one step lifts it about 6 tiles";
    // Gives the fish one update in which its velocity is already downward, so that it can flip.
    RunFrames(1);
    EXPECT_TRUE(sr->flipY);
}

struct StateCase {
    const char* name;
    GameState state;
    bool spawns;
};

class FishStateTest : public FishTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(FishStateTest, ItSpawnsOnlyWhileTheLevelIsInMoveOrHurt) {
    Level(GetParam().state);
    Spawner();
    RunFrames(2);
    EXPECT_EQ(Fish().size(), GetParam().spawns ? 1u : 0u);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(States, FishStateTest,
                         ::testing::Values(StateCase{"Move", GameState::Move, true}, StateCase{"Hurt", GameState::Hurt, true},
                                           StateCase{"Loading", GameState::Loading, false},
                                           StateCase{"Win", GameState::Win, false}, StateCase{"Pause", GameState::Pause, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FishTest, DuringHurtAFallingFishStillFlips) {
    GameCtrl* level = Level(GameState::Move);
    Spawner();
    // About 1.3 s into the fish's 2.5 s, which leaves time to watch it fall before it removes
    // itself. If it is already falling, the loop below does nothing.
    RunFrames(40);
    GameObject* fish = Fish().at(0);
    auto* sr = fish->GetComponentInChildren<SpriteRenderer>();
    level->currentState = GameState::Hurt;
    while (fish->GetComponent<Rigidbody2D>()->velocity().y > 0) RunFrames(1);
    RunFrames(1);
    EXPECT_TRUE(sr->flipY);
}

struct ShotCase {
    const char* name;
    bool killed;
};

class FishShotTest : public FishTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(FishShotTest, OneBulletOnAFishStopsItsSpawnerForGood) {
    Level(GameState::Move);
    Spawner(1, 1);
    RunFrames(1);
    GameObject* fish = Fish().at(0);
    RunFrames(1);
    // The contact alone must stop the spawner; the damage on the next line is applied only in the
    // killed case, so the surviving case proves that death is not needed.
    fish->GetComponent<FishAI>()->OnCollisionBegin(CollisionWith(Toucher("PlayerBullet")));
    if (GetParam().killed) fish->GetComponent<Enemy>()->TakeDamage(1);
    EXPECT_TRUE(spawner->IsDead());
    EXPECT_EQ(Data().score, GetParam().killed ? 20 : 0);
    // 12 s is far longer than the 1 s wait plus the 2.5 s life of a surviving fish, so the list is
    // empty because nothing new was made.
    RunFrames(30 * 12);
    EXPECT_TRUE(Fish().empty()) << "no fish after it, ever";
}

INSTANTIATE_TEST_SUITE_P(Cases, FishShotTest, ::testing::Values(ShotCase{"Killed", true}, ShotCase{"Survived", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FishTest, ABoneThroughThePhysicsKillsTheFishAndStopsTheSpawner) {
    Level(GameState::Move);
    Spawner(1, 1);
    RunFrames(8);
    GameObject* fish = Fish().at(0);
    const Vector3 at = fish->transform().position();
    // Starts one unit to the left and 0.6 above, because the fish is still rising and has to meet
    // the bone on its way up.
    GameObject* bone = Instantiate(*Template::Find("BoneRight"), {at.x - 1.0f, at.y + 0.6f, 0});
    ASSERT_TRUE(bone);
    RunFrames(10);
    EXPECT_TRUE(spawner->IsDead());
    // A killed fish is switched off, not yet destroyed, so the raw pointer is still usable here.
    EXPECT_FALSE(fish->activeSelf());
    EXPECT_EQ(Data().score, 20);
}

TEST_F(FishTest, ADeathOfThePlayerClearsTheFishAndTheLevelRunsOnWithNewOnes) {
    GameCtrl* level = Level(GameState::Move);
    Spawner(1, 1);
    RunFrames(10);
    ASSERT_EQ(Fish().size(), 1u);
    level->currentState = GameState::Loading;   // the death sequence and the respawn countdown
    RunFrames(1);
    EXPECT_TRUE(Fish().empty());
    // Two seconds outlast the 1 s wait, so only the level state can be holding the next fish back.
    // That is also why one appears within two frames of the return to Move.
    RunFrames(60);
    EXPECT_TRUE(Fish().empty()) << "none during the countdown";
    level->currentState = GameState::Move;
    RunFrames(2);
    EXPECT_EQ(Fish().size(), 1u);
}

TEST_F(FishTest, ASpawnerSwitchedOffDuringItsWaitSpawnsAgainWhenBackOn) {
    Level(GameState::Move);
    // With a wait of exactly 5 s, or 150 frames, a fish one frame after the spawner is switched
    // back on can only mean that the old wait was dropped.
    Spawner(5, 5);
    RunFrames(1);
    for (GameObject* f : Fish()) Engine::Instance().Destroy(f);
    RunFrames(1);
    spawner->gameObject().SetActive(false);
    spawner->gameObject().SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Fish().size(), 1u);
}

TEST_F(FishTest, AFishOutsideASpawnerIsOneLevelCheckLineAndABulletOnItStopsNothing) {
    Level(GameState::Move);
    Log::ClearCapture();
    Log::SetEchoToStderr(false);
    GameObject* fish = Instantiate(*Template::Find("Fish"), {0, 0, 0});
    RunFrames(1);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(Log::Count("Level check"), 1u);
    EXPECT_EQ(Log::Count("is not inside a FishSpawner"), 1u);
    // Nothing is checked afterwards: the test passes if the hook returns normally for a fish that
    // has no spawner to stop.
    fish->GetComponent<FishAI>()->OnCollisionBegin(CollisionWith(Toucher("PlayerBullet")));
}

// `line` is a piece of the expected log text, and `spawns` tells whether the spawner still works
// despite the complaint.
struct CheckCase {
    const char* name;
    std::function<void(FishSpawner&)> setup;
    const char* line;
    bool spawns;
};

class FishSpawnerCheckTest : public FishTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FishSpawnerCheckTest, ABadDesignerValueIsOneLevelCheckLine) {
    Level(GameState::Move);
    Log::SetEchoToStderr(false);
    Spawner(1, 3, GetParam().setup);
    RunFrames(2);
    Log::SetEchoToStderr(true);
    // Exactly one line, so a bad value must not set off further complaints.
    EXPECT_EQ(Log::Count("Level check"), 1u);
    EXPECT_EQ(Log::Count(GetParam().line), 1u);
    EXPECT_EQ(Fish().size(), GetParam().spawns ? 1u : 0u);
}

// Each setup changes a spawner built with waits of 1 to 3 s, so a shortest wait of 4 lies above
// the longest. The fish that never goes is an empty object, and it is the one case that is
// reported but still spawned.
INSTANTIATE_TEST_SUITE_P(
    Cases, FishSpawnerCheckTest,
    ::testing::Values(
        CheckCase{"NoFish", [](FishSpawner& s) { s.fish.reset(); }, "has no fish template", false},
        CheckCase{"NoDelay", [](FishSpawner& s) { s.spawnDelay = 0; s.minSpawnDelay = 0; }, "between fish is unusable", false},
        CheckCase{"NegativeShortest", [](FishSpawner& s) { s.minSpawnDelay = -1; }, "between fish is unusable", false},
        CheckCase{"ShortestAboveLongest", [](FishSpawner& s) { s.minSpawnDelay = 4; }, "between fish is unusable", false},
        CheckCase{"AFishThatNeverGoes", [](FishSpawner& s) { s.fish = test::NamedTemplate("Everlasting"); },
                  "never removes itself", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FishTest, TheGamesFishSpawnerTemplatePassesItsChecks) {
    Level(GameState::Move);
    // This spawner comes straight from its template and not through Spawner(), so the level's own
    // lines have to be cleared here.
    Log::ClearCapture();
    Instantiate(*Template::Find("FishSpawner"), {0, 0, 0});
    RunFrames(2);
    EXPECT_FALSE(Log::Contains("Level check"));
}

} // namespace
} // namespace fq
