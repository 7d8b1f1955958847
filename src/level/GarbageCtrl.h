// The fall-out strip under a level: kills the player that falls in and removes fallen enemies.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class GarbageCtrl : public Component {
public:
    void OnTriggerBegin(Collider2D& other) override;
};

} // namespace fq
