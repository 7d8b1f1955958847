// The orc boss's ready area, a trigger on the throne hall's floor: the player's body landing in it
// starts the encounter: the boss camera frames the dog and the orc, the background fits the wider
// view, the step-crate goes and a slab closes the hole above, the orc wakes, its bar shows and the
// boss theme plays. The orc's reset after a death puts it back (ResetSetup).
#pragma once
#include <memory>
#include <vector>

#include "level/BossReadyArea.h"
#include "platform/core/GameObject.h"

namespace fq {

class AudioClip;
class BoxCollider2D;
class ParallaxBackground;
class StunnableBoss;
class TargetGroup;

class OrcBossStart : public BossReadyArea {
public:
    /// Hidden when the encounter starts, shown again on reset.
    Ref<GameObject> crate;
    /// Shown when the encounter starts, hidden again on reset.
    Ref<GameObject> newFloor;
    /// The boss of this area.
    Ref<StunnableBoss> orcBoss;
    std::shared_ptr<AudioClip> bossTheme;
    /// Every background layer, found when first active.
    std::vector<Ref<ParallaxBackground>> par;
    /// The group the boss camera frames, found when the encounter starts.
    Ref<TargetGroup> targetGroup;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    void ResetSetup() override;

private:
    Ref<BoxCollider2D> m_Trigger;
};

} // namespace fq
