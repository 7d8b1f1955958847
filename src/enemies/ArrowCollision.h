// Removes an arrow when it hits the player, a player bullet, the ground or an enemy.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class ArrowCollision : public Component {
public:
    void OnCollisionBegin(const Collision& collision) override;

private:
    /// Two contacts can begin in one step (the player on the ground): one hit is enough.
    bool m_Hit = false;
};

} // namespace fq
