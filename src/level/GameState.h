// The level state that nearly every object of a level reads: playing, hurt, dead, loading (the
// countdown and the death sequence), won, and the states nothing sets yet.
#pragma once
#include <cstdint>

#include "platform/core/Describe.h"

namespace fq {

enum class GameState : std::int32_t {
    Idle = 0,
    Hurt = 1,
    Dead = 2,
    Loading = 3,
    Move = 4,
    Win = 5,
    Lose = 6,
    Interact = 7,
    Pause = 8,
};

} // namespace fq

FQ_ENUM_NAMES(fq::GameState, "Idle", "Hurt", "Dead", "Loading", "Move", "Win", "Lose", "Interact", "Pause");
