// The orc boss as the rest of the level sees it: the one registered boss of the level, stunned
// when the player's feet land on its head, harmless to touch while stunned, and its health
// (Enemy::health) shown by the level's boss bar. OrcBossAI implements it and registers itself in
// `instance` (the first live one wins).
#pragma once
#include "enemies/Enemy.h"

namespace fq {

class StunnableBoss : public Enemy {
public:
    /// The registered boss of the running level (tests false once destroyed).
    static inline Ref<StunnableBoss> instance;

    /// The player's feet landed on the boss's head.
    virtual void EnableStun() = 0;
    /// While stunned the boss does the player no harm on contact.
    virtual bool IsStunned() const = 0;
};

} // namespace fq
