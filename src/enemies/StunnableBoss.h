// The orc boss as the rest of the level sees it: the one registered boss of the level, stunned
// when the player's feet land on its head, harmless to touch while stunned, woken by its ready
// area, put back by the level after a death, and its health (Enemy::health) shown by the level's
// boss bar. OrcBossAI implements it and registers itself in `instance` (the first live one wins).
#pragma once
#include "enemies/ArenaBoss.h"

namespace fq {

class StunnableBoss : public ArenaBoss {
public:
    /// The registered boss of the running level (tests false once destroyed).
    static inline Ref<StunnableBoss> instance;

    /// The player's feet landed on the boss's head.
    virtual void EnableStun() = 0;
    /// While stunned the boss does the player no harm on contact.
    virtual bool IsStunned() const = 0;
    /// The encounter starts: the boss charges.
    virtual void IsReady() = 0;
    /// A new attempt after the player's death: the boss waits again at its left bound, not
    /// stunned, with a full bar, and its ready area is armed again.
    virtual void ResetBossPos() = 0;
};

} // namespace fq
