// An enemy projectile as the player's contact handler sees it: the hearts one hit costs. Every
// object tagged "EnemyBullet" carries one; EnemyBulletCtrl implements it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class EnemyProjectile : public Component {
public:
    /// Hearts the player loses when this projectile hits it.
    virtual int Damage() const = 0;
};

} // namespace fq
