// The first boss arena's entrance trigger as the level controller sees it: the end of every start
// countdown re-arms it. SignCtrl implements it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class BossArenaEntrance : public Component {
public:
    /// Re-arms the entrance after a respawn: its trigger collider on again, the arena's enemy
    /// spawner reset, the game camera back in place of the boss camera.
    virtual void ResetCollider() = 0;
};

} // namespace fq
