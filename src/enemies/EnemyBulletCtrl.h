// A straight-flying enemy bullet: constant velocity, a limited lifetime, removed on hitting the
// player, a player bullet or the ground. Arrows carry one too, with speed 0, for their damage.
#pragma once
#include <cstdint>

#include "enemies/EnemyProjectile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace fq {

class Rigidbody2D;

class EnemyBulletCtrl : public EnemyProjectile {
public:
    /// Flight speed, units per second.
    float speed = 0;
    /// Seconds before the bullet removes itself.
    float lifetime = 0;
    /// Flight direction; only its direction counts, and none (0, 0) gives no motion.
    Vector2 velocity{0, 0};
    /// Hearts the player loses when hit.
    std::int32_t damage = 1;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    void OnCollisionBegin(const Collision& collision) override;
    int Damage() const override { return damage; }

    /// The velocity a bullet flies at: `direction` made unit length times `speed`; (0, 0) for a
    /// direction of no length or one that is not a number.
    static Vector2 FlightVelocity(Vector2 direction, float speed);

private:
    Ref<Rigidbody2D> myRigidbody;
    float lifetimeCounter = 0;
};

} // namespace fq
