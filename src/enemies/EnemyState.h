// What an enemy is doing; only `dead` is read outside the enemy itself.
#pragma once
#include <cstdint>

#include "platform/core/Describe.h"

namespace fq {

enum class EnemyState : std::int32_t {
    idle = 0,
    walk = 1,
    attack = 2,
    stagger = 3,
    dead = 4,
};

} // namespace fq

FQ_ENUM_NAMES(fq::EnemyState, "idle", "walk", "attack", "stagger", "dead");
