// Recording test doubles of the game's interfaces whose real components are built elsewhere: the
// dialogue boxes, the boss arena's entrance, the orc boss, enemy projectiles, the background
// layers and the level panel's counters. Each records the calls it gets.
#pragma once
#include "data/CountersPanel.h"
#include "enemies/EnemyProjectile.h"
#include "enemies/StunnableBoss.h"
#include "level/BossArenaEntrance.h"
#include "level/DialogueBox.h"
#include "player/ParallaxBackground.h"

namespace fq::test {

class DialogueBoxDouble : public DialogueBox {
public:
    bool endsLevel = false;
    int closes = 0;
    void ActiveDialog() override { ++closes; }
    bool EndsLevel() const override { return endsLevel; }
};

class ArenaEntranceDouble : public BossArenaEntrance {
public:
    int resets = 0;
    void ResetCollider() override { ++resets; }
};

/// Registers itself as the level's stunnable boss when created, as the orc boss does.
class StunnableBossDouble : public StunnableBoss {
public:
    bool stunned = false;
    int stuns = 0;
    void OnCreate() override {
        Enemy::OnCreate();
        if (!instance) instance = this;
    }
    void EnableStun() override {
        ++stuns;
        stunned = true;
    }
    bool IsStunned() const override { return stunned; }
    void IsReady() override {}
    void ResetBossPos() override {}
    void StartFire() override {}
    void StopFire() override {}
    Slider* HealthBar() const override { return nullptr; }
};

class EnemyProjectileDouble : public EnemyProjectile {
public:
    int damage = 1;
    int Damage() const override { return damage; }
};

class BackgroundLayerDouble : public ParallaxBackground {
public:
    int fits = 0;
    void UpdateImageSize() override { ++fits; }
};

class CountersPanelDouble : public CountersPanel {
public:
    int updates = 0;
    void UpdateText() override { ++updates; }
};

} // namespace fq::test
