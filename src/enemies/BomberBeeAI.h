// The bomber bee: hovers at its start point, flies straight at the player while its zone
// (BeeActivator) reports the player inside, hovers noDetectionTimer seconds where it lost the
// player, then flies home. It moves only while the level is in Move.
#pragma once
#include "enemies/Enemy.h"

namespace fq {

class Animator;

class BomberBeeAI : public Enemy {
public:
    /// Not used by any operation (kept for the designers' values).
    float destroyBeeDelay = 0;
    /// Last reported player position; (0, 0, 0) means no player in the zone.
    Vector3 playerPos{0, 0, 0};
    /// Seconds the bee hovers after losing the player.
    float noDetectionTimer = 3;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;

    /// Home point the bee returns to (its position when first active).
    const Vector3& StartPosition() const { return startPos; }

private:
    void FlyTowards(Vector3 point);

    Vector3 startPos{0, 0, 0};
    float NDT = 0;
    Ref<Animator> anim;
};

} // namespace fq
