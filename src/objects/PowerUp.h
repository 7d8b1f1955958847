// The base of every pickup: holds the signal raised after a pickup so that HUD counters refresh,
// and the collect-once and label-then-leave steps the pickups share.
#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace fq {

class GameSignal;
class Collider2D;

class PowerUp : public Component {
public:
    std::shared_ptr<GameSignal> powerupSignal;

    void Describe(Describer& d) override;

    /// Only the player's solid body collects; its feet, head and magnet area are triggers.
    static bool IsPlayerBody(const Collider2D& other);

    /// Seconds a collected pickup's label shows, and the pickup stays in the scene, after collection.
    static constexpr float k_LabelSeconds = 3.0f;
    static constexpr float k_RemoveSeconds = 4.0f;

protected:
    /// Raises `powerupSignal` when the designer set one.
    void RaiseSignal();
    /// True the first time the player's body touches the pickup: its collider goes off before
    /// anything is paid, so a failed save or a second contact can never pay twice.
    bool ClaimOnce(Collider2D& other, const Ref<Collider2D>& collider);
    /// Hides the pickup's icon, shows its label for `k_LabelSeconds` and removes the pickup after
    /// `k_RemoveSeconds`.
    void ShowLabelAndLeave(const Ref<GameObject>& icon, const Ref<GameObject>& label);
};

} // namespace fq
