// A ground enemy that walks between two bounds, pausing and turning at each.
#pragma once
#include "enemies/Enemy.h"

namespace fq {

class Animator;

class EnemyPatrol : public Enemy {
public:
    /// Turning points; only their x is used. A side without one never turns the enemy.
    Ref<GameObject> leftBound;
    Ref<GameObject> rightBound;
    /// Longest and shortest pause at a bound, seconds.
    float maxDelay = 0;
    float minDelay = 0;
    /// Its local scale is the right-facing scale of a multi-sprite enemy.
    Ref<GameObject> parentObject;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;

    /// Gives a multi-sprite enemy the left-facing scale.
    void Flip();

private:
    void SetStartingDirection();
    void FlipOnEdges();
    bool HeadingRight() const;
    void BeginTurn(bool toLeft);
    Routine TurnLeft(float speed);
    Routine TurnRight(float speed);
    void FinishTurn(bool toLeft, float speed);
    void FaceRight(bool right);
    bool BoundsUsable();

    bool canTurn = false;
    bool moveLeft = false;
    float originalSpeed = 0;
    Ref<Rigidbody2D> rb;
    Ref<Animator> anim;
    /// A turn routine is under way (the routine ends with the object, so enabling must know).
    bool m_Turning = false;
    bool m_BoundsChecked = false;
    bool m_BoundsReversed = false;
};

} // namespace fq
