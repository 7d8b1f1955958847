// An enemy spawner as the boss arenas see it: the arena's reset lets it make its next copy at once
// and clears the enemies it made. EnemySpawner implements it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class ArenaSpawner : public Component {
public:
    /// The next copy may be made at once, even if the wait after the last one was cut short.
    virtual void AllowSpawn() = 0;
    /// Removes every enemy it made that is still its child (released ones stay in the level).
    virtual void RemoveEnemies() = 0;
};

} // namespace fq
