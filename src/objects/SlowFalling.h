// A trigger zone in which the player sinks slowly and has no air jump.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class PlayerCtrl;
class Rigidbody2D;

class SlowFalling : public Component {
public:
    /// The steady sink inside the zone, units per second.
    static constexpr float k_SinkSpeed = 4.5f;

    Ref<GameObject> player;
    Ref<Rigidbody2D> rb;
    Ref<PlayerCtrl> playerCtrl;
    /// The player is inside the zone.
    bool isFalling = false;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    void OnTriggerStay(Collider2D& other) override;
    void OnTriggerEnd(Collider2D& other) override;

private:
    void PlayerInside(Collider2D& other);
    void SetGravity();
};

} // namespace fq
