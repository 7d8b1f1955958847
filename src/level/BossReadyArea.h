// The orc boss's ready area as the boss sees it: after the player's death the boss's reset puts
// the area back for a new attempt. OrcBossStart implements it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class BossReadyArea : public Component {
public:
    /// Arms the area again: its trigger on, the arena open as at the start, the bar hidden, the
    /// game camera back in place of the boss camera.
    virtual void ResetSetup() = 0;
};

} // namespace fq
