// The finish trigger: the player touching it ends the level.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class LevelComplete : public Component {
public:
    void OnTriggerBegin(Collider2D& other) override;
};

} // namespace fq
