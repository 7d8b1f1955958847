// Makes a copy of an enemy template every spawnDelay seconds while it is active, whatever the
// level state; it switches itself off for good once the boss object it watches is inactive.
// The level controller activates and deactivates its object for the first boss's fight.
#pragma once
#include <cstdint>
#include <memory>

#include "enemies/ArenaSpawner.h"
#include "platform/core/GameObject.h"

namespace fq {

class Template;

class EnemySpawner : public ArenaSpawner {
public:
    /// The enemy made.
    std::shared_ptr<Template> enemy;
    /// Seconds between copies.
    float spawnDelay = 0;
    /// The boss object watched: when it is inactive the spawner switches itself off.
    Ref<GameObject> EnemyBoss;
    /// At most this many of its copies are alive (active children) at once; the next waits. The
    /// copies' own expiry (DestroyWithDelay) normally keeps them fewer.
    std::int32_t maxAlive = 4;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;

    void AllowSpawn() override { canSpawn = true; }
    void RemoveEnemies() override;
    void ReleaseEnemies() override;
    /// Its copies alive now (active children).
    int AliveCount() const;
    /// False when a designer value keeps it from making copies (checked at load).
    bool CanEverSpawn() const { return m_Usable; }

private:
    Routine SpawnEnemy();
    bool CheckDesignerValues();

    bool canSpawn = true;
    bool m_Usable = true;
    bool m_Waiting = false;
    /// EnemyBoss has been set (once it is gone, the boss counts as inactive).
    bool m_WatchesBoss = false;
};

} // namespace fq
