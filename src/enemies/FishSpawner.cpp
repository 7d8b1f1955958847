// The fish spawner's cadence, its stop and its clearing after a death.
#include "enemies/FishSpawner.h"

#include "enemies/TemplateChecks.h"
#include "level/LevelState.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

// Keeps at most one fish of its own in play while the level runs. OnStart checks the designer
// values, then OnFrame starts SpawnFish once no wait is under way and the spawner has no child.
// Each fish is made a child of the spawner, so the child list is the record of what is left.
// DeadFish sets isDead, which stops further spawning, and a level that drops from running to
// Loading has its fish removed.
FQ_REGISTER_COMPONENT(FishSpawner);

void FishSpawner::Describe(Describer& d) {
    d.Field("fish", fish);
    d.Field("spawnDelay", spawnDelay);
    d.Field("minSpawnDelay", minSpawnDelay);
    d.ReadOnly("canSpawn", canSpawn);
    d.ReadOnly("isDead", isDead);
    d.Call("DeadFish", &FishSpawner::DeadFish);
}

void FishSpawner::OnEnable() {
    // Deactivated during a wait, the wait ended with the object: the spawner would stand for good.
    if (m_Waiting) {
        m_Waiting = false;
        canSpawn = true;
    }
}

void FishSpawner::OnStart() {
    canSpawn = true;
    isDead = false;
    m_Usable = CheckDesignerValues();
}

bool FishSpawner::CheckDesignerValues() {
    const std::string who = "FishSpawner on " + gameObject().Path();
    if (!fish) {
        Log::Error("Level check: " + who + " has no fish template; it makes no fish");
        return false;
    }
    // The comparisons are negated so that a NaN is refused too. Equal bounds pass: 2 and 2 give a
    // steady wait of 2 s.
    if (!(spawnDelay > 0) || !(minSpawnDelay >= 0) || minSpawnDelay > spawnDelay) {
        Log::Error("Level check: " + who + ": the wait of " + std::to_string(minSpawnDelay) + " to " +
                   std::to_string(spawnDelay) + " s between fish is unusable (it needs 0 <= minSpawnDelay <= spawnDelay, spawnDelay above 0); it makes no fish");
        return false;
    }
    if (!template_checks::RootHasComponentNamed(*fish, "DestroyWithDelay"))
        Log::Error("Level check: " + who + ": its fish template " + fish->name +
                   " never removes itself (no DestroyWithDelay); a fish stays until it falls out of the level and no other comes meanwhile");
    return true;
}

void FishSpawner::OnFrame() {
    const LevelState* level = LevelState::Current();
    const GameState s = level ? level->currentState.Get() : GameState::Loading;
    const bool runs = s == GameState::Move || s == GameState::Hurt;
    // Acts only on the first Loading frame after a running one, so m_LevelRan must be updated
    // after this test. Having no level counts as Loading.
    if (s == GameState::Loading && m_LevelRan) RemoveFish();
    m_LevelRan = runs;
    // Wait and fish must both be over. With waits of 1 to 3 s, a fish that lasts 5 s holds the
    // next back until it is gone.
    if (!runs || !m_Usable || isDead || !canSpawn || !gameObject().children().empty()) return;
    StartRoutine(SpawnFish());
}

Routine FishSpawner::SpawnFish() {
    Instantiate(*fish, transform().position(), &gameObject());
    canSpawn = false;
    m_Waiting = true;
    co_await Seconds(Random::Range(minSpawnDelay, spawnDelay));
    m_Waiting = false;
    canSpawn = true;
}

void FishSpawner::RemoveFish() {
    // The death sequence and the respawn countdown follow: the next fish comes once the level
    // runs again, after the usual wait.
    for (GameObject* child : gameObject().children()) Engine::Instance().Destroy(child);
}

} // namespace fq
