// A key pickup: the player's body takes it once while the level runs, and the level controller
// applies the key rules (GameCtrl::UpdateKeyCount).
#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace fq {

class KeyCtrl : public Component {
public:
    /// Which key this is: 0, 1 or 2 (the HUD slot and the order rules).
    std::int32_t keyNumber = 0;
    /// Set once the key is taken; nothing takes it a second time.
    bool taken = false;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    /// A player standing in the key while the level could not take it (a countdown, a hit) takes
    /// it as soon as the level runs again.
    void OnTriggerStay(Collider2D& other) override;

private:
    void Take(Collider2D& other);
};

} // namespace fq
