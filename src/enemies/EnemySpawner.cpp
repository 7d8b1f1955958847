// The enemy spawner's cadence, its boss watch and its clearing.
#include "enemies/EnemySpawner.h"

#include <vector>

#include "enemies/TemplateChecks.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(EnemySpawner);

void EnemySpawner::Describe(Describer& d) {
    d.Field("enemy", enemy);
    d.Field("spawnDelay", spawnDelay);
    d.ReadOnly("canSpawn", canSpawn);
    d.Field("EnemyBoss", EnemyBoss);
    d.Field("maxAlive", maxAlive, AtLeast(1));
    d.Call("RemoveEnemies", &EnemySpawner::RemoveEnemies);
    d.Call("AllowSpawn", &EnemySpawner::AllowSpawn);
    d.Call("ReleaseEnemies", &EnemySpawner::ReleaseEnemies);
}

void EnemySpawner::OnEnable() {
    // Deactivated during a wait (the fight ended), the wait ended with the object: without this
    // an arena entered again would never spawn.
    if (m_Waiting) {
        m_Waiting = false;
        canSpawn = true;
    }
}

void EnemySpawner::OnStart() {
    canSpawn = true;
    m_Usable = CheckDesignerValues();
}

bool EnemySpawner::CheckDesignerValues() {
    const std::string who = "EnemySpawner on " + gameObject().Path();
    bool usable = true;
    if (!enemy) {
        Log::Error("Level check: " + who + " has no enemy template; it makes no enemies");
        usable = false;
    } else if (!(spawnDelay > 0)) {
        Log::Error("Level check: " + who + ": spawnDelay " + std::to_string(spawnDelay) +
                   " is not above 0; it makes no enemies");
        usable = false;
    } else if (!template_checks::RootHasComponentNamed(*enemy, "DestroyWithDelay")) {
        Log::Error("Level check: " + who + ": its enemy template " + enemy->name +
                   " never removes itself (no DestroyWithDelay); it keeps at most " + std::to_string(maxAlive) + " alive");
    }
    if (!EnemyBoss)
        Log::Error("Level check: " + who + " has no EnemyBoss; it runs for as long as its object is active");
    return usable;
}

int EnemySpawner::AliveCount() const {
    int alive = 0;
    for (const GameObject* child : gameObject().children())
        if (child->activeSelf() && !child->IsDestroyRequested()) ++alive;
    return alive;
}

void EnemySpawner::OnFrame() {
    if (canSpawn && m_Usable && AliveCount() < maxAlive) StartRoutine(SpawnEnemy());
    // Off for good: enabling the boss again does not bring it back (the orc level's bone pen
    // stops with the orc's death).
    // A boss removed from the scene counts as inactive.
    if (EnemyBoss) m_WatchesBoss = true;
    if (m_WatchesBoss && (!EnemyBoss || !EnemyBoss->activeSelf())) SetEnabled(false);
}

Routine EnemySpawner::SpawnEnemy() {
    Instantiate(*enemy, transform().position(), &gameObject());
    canSpawn = false;
    m_Waiting = true;
    co_await Seconds(spawnDelay);
    m_Waiting = false;
    canSpawn = true;
}

void EnemySpawner::RemoveEnemies() {
    for (GameObject* child : gameObject().children()) Engine::Instance().Destroy(child);
}

void EnemySpawner::ReleaseEnemies() {
    // A copy of the list: each move changes the children.
    const std::vector<GameObject*> made(gameObject().children().begin(), gameObject().children().end());
    for (GameObject* child : made)
        if (!child->IsDestroyRequested()) child->SetParent(nullptr);
}

} // namespace fq
