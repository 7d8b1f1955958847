// Drives an enemy's walk and hurt poses from what it does: the animator bool "isWalking" while
// the enemy moves, and its state "Hurt" played when a hit lowers its health and it lives on.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace fq {

class Animator;
class Enemy;

class EnemyAnimation : public Component {
public:
    /// Below this speed (units per second) the enemy counts as standing.
    float walkSpeed = 0.1f;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;

private:
    Ref<Enemy> m_Enemy;
    Ref<Animator> m_Animator;
    Vector3 m_LastPosition{0, 0, 0};
    float m_LastHealth = 0;
};

} // namespace fq
