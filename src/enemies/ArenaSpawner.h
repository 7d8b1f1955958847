// An enemy spawner as the boss arenas see it: the arena's reset lets it make its next copy at once
// and clears the enemies it made; the boss's defeat frees them into the level. EnemySpawner
// implements it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class ArenaSpawner : public Component {
public:
    /// The next copy may be made at once, even if the wait after the last one was cut short.
    virtual void AllowSpawn() = 0;
    /// Removes every enemy it made that is still its child (released ones stay in the level).
    virtual void RemoveEnemies() = 0;
    /// Frees every enemy it made that is still its child into the level where it stands: the
    /// spawner's deactivation no longer takes them along, and RemoveEnemies no longer clears them.
    virtual void ReleaseEnemies() = 0;
};

} // namespace fq
