// A boss of an arena as the level sees it: its firing switched on when the fight starts and off
// when it is reset, and the health bar that shows it. Boss1AI and OrcBossAI (through
// StunnableBoss) implement it; the boss's health is Enemy::health.
#pragma once
#include "enemies/Enemy.h"

namespace fq {

class Slider;

class ArenaBoss : public Enemy {
public:
    /// The fight has started: the boss may fire.
    virtual void StartFire() = 0;
    /// The boss fires no more until StartFire.
    virtual void StopFire() = 0;
    /// The boss's health bar, or nullptr when the designer gave it none.
    virtual Slider* HealthBar() const = 0;
};

} // namespace fq
