// The trigger on an enemy's head: the player's feet landing on it kill the enemy (or stun the orc
// boss).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Enemy;

class EnemyHeadCtrl : public Component {
public:
    /// The enemy object this head belongs to.
    Ref<GameObject> enemyObject;
    /// The head belongs to the orc boss: a stomp stuns instead of killing.
    bool isBoss = false;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;

private:
    Ref<Enemy> enemy;
};

} // namespace fq
