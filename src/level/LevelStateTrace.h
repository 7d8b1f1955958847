// A watch on the level state's moments that begin and end within one call (a hit that kills:
// Hurt, Dead and Loading in the same physics step), for probes and diagnostics. No observer: no cost.
#pragma once
#include <functional>

#include "level/GameState.h"

namespace fq {

struct LevelStateTrace {
    /// Called with each state the harm code sets, at the moment it sets it.
    static inline std::function<void(GameState)> observer;

    static void Note(GameState state) {
        if (observer) observer(state);
    }
};

} // namespace fq
