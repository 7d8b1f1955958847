// The head sensor of the player: a crate bumped from below breaks and ends the jump.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class HeadCtrl : public Component {
public:
    void OnTriggerBegin(Collider2D& other) override;
};

} // namespace fq
