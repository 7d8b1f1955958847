// The thrown bone: flies straight ahead, hurts the first enemy it hits, breaks crates on its way
// and removes itself after its lifetime.
#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Rigidbody2D;

class PlayerBulletCtrl : public Component {
public:
    /// Units per second.
    float speed = 0;
    /// Seconds before the bone removes itself.
    float lifetime = 0;
    /// Only its direction is used.
    Vector2 velocity{0, 0};
    /// Bones one throw costs.
    std::int32_t boneCost = 1;
    std::int32_t boneDamage = 0;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    void OnCollisionBegin(const Collision& collision) override;

private:
    Ref<Rigidbody2D> myRigidbody;
    float lifetimeCounter = 0;
};

} // namespace fq
