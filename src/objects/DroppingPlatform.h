// A platform that falls a moment after the player's feet land on it and comes back 5 s later.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Rigidbody2D;

class DroppingPlatform : public Component {
public:
    /// Seconds from the feet landing to the drop.
    float droppingDelay = 0.5f;

    static constexpr float k_ResetDelay = 5.0f;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;

    /// The body falls under gravity; it is put back k_ResetDelay seconds later.
    void StartDropping();
    /// Back at rest where it started.
    void ResetPos();

private:
    Ref<Rigidbody2D> rb;
    Vector3 originalPos{0, 0, 0};
};

} // namespace fq
