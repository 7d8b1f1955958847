// The base of every pickup: holds the signal raised after a pickup so that HUD counters refresh.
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

protected:
    /// Raises `powerupSignal` when the designer set one.
    void RaiseSignal();
};

} // namespace fq
