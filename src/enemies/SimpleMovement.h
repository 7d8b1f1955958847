// A ground enemy that walks at a constant speed and reverses on bumping into anything but the
// player.
#pragma once
#include "enemies/Enemy.h"

namespace fq {

class SimpleMovement : public Enemy {
public:
    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    /// Replaces the base handler: no hit flash and no contact damage (the player's own handler
    /// hurts it through the "Enemy" tag).
    void OnCollisionBegin(const Collision& collision) override;

private:
    void SetFacing();
    Ref<Rigidbody2D> rb;
};

} // namespace fq
