// The first boss arena's entrance (a warning post with a box trigger): the player's body running
// into it starts the fight: the boss camera frames the dog and the Crab King, the background fits
// the wider view, the arena's spawner starts, the boss fires, its bar shows and its theme plays.
// The end of every countdown re-arms it while the boss still stands.
#pragma once
#include <memory>
#include <vector>

#include "level/BossArenaEntrance.h"
#include "platform/core/GameObject.h"

namespace fq {

class ArenaBoss;
class ArenaSpawner;
class AudioClip;
class BoxCollider2D;
class ParallaxBackground;
class TargetGroup;

class SignCtrl : public BossArenaEntrance {
public:
    /// The first boss, found when first active (the level's Boss object, else by type).
    Ref<ArenaBoss> boss;
    /// The arena's spawner (designer).
    Ref<ArenaSpawner> enemySpawner;
    std::shared_ptr<AudioClip> bossTheme;
    /// Every background layer, found when first active.
    std::vector<Ref<ParallaxBackground>> par;
    /// The group the boss camera frames, found on entry.
    Ref<TargetGroup> targetGroup;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    void ResetCollider() override;
    /// The boss is still there to fight.
    bool BossStands() const;

private:
    Ref<BoxCollider2D> m_Trigger;
};

} // namespace fq
