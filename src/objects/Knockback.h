// A trigger zone that pushes away what enters it: enemies are knocked (and may take damage), the
// player is popped away without harm.
#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace fq {

class Knockback : public Component {
public:
    /// Impulse per unit of distance from the zone's centre.
    float thrust = 2;
    /// Seconds an enemy stays knocked.
    float knockTime = 0.2f;
    /// Damage to a knocked enemy.
    std::int32_t damage = 0;

    void Describe(Describer& d) override;
    void OnTriggerBegin(Collider2D& other) override;
};

} // namespace fq
