// Makes fish under water, one at a time: the next only once the last is gone and a random wait
// has passed. A fish hit by a player bullet stops it for good. A death of the player clears the
// fish in the air, so none is waiting over the pool when the level runs again.
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Template;

class FishSpawner : public Component {
public:
    /// The fish template.
    std::shared_ptr<Template> fish;
    /// Longest and shortest wait before the next fish may be made, seconds.
    float spawnDelay = 0;
    float minSpawnDelay = 1;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;

    /// A fish was shot: no more fish, for good.
    void DeadFish() { isDead = true; }
    bool IsDead() const { return isDead; }
    /// False when a designer value keeps it from making fish (checked at load).
    bool CanEverSpawn() const { return m_Usable; }

private:
    Routine SpawnFish();
    void RemoveFish();
    bool CheckDesignerValues();

    bool canSpawn = true;
    bool isDead = false;
    bool m_Usable = true;
    bool m_Waiting = false;
    /// The level ran in the last frame (Move or Hurt).
    bool m_LevelRan = false;
};

} // namespace fq
