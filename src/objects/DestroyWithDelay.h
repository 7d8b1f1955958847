// Removes its object a set time after it first becomes active (effects, spawned enemies).
#pragma once
#include "platform/core/Component.h"

namespace fq {

class DestroyWithDelay : public Component {
public:
    /// Seconds of game time until the object is removed.
    float delay = 1;

    void Describe(Describer& d) override;
    void OnStart() override;
};

} // namespace fq
