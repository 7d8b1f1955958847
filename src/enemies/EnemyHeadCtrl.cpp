// The head trigger: stomps by the player's feet.
#include "enemies/EnemyHeadCtrl.h"

#include "enemies/Enemy.h"
#include "enemies/StunnableBoss.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(EnemyHeadCtrl);

void EnemyHeadCtrl::Describe(Describer& d) {
    d.Field("enemyObject", enemyObject);
    d.Field("isBoss", isBoss);
    d.ReadOnly("enemy", enemy);
}

void EnemyHeadCtrl::OnStart() {
    if (enemyObject) {
        enemy = enemyObject->GetComponent<Enemy>();
        return;
    }
    // A head without its enemy set still belongs to the enemy it sits on.
    if (GameObject* parent = gameObject().parent()) {
        enemyObject = parent->ref();
        enemy = parent->GetComponent<Enemy>();
    }
    if (!enemy && !isBoss) Log::Warning("EnemyHeadCtrl on " + gameObject().Path() + " has no enemyObject with an Enemy");
}

void EnemyHeadCtrl::OnTriggerBegin(Collider2D& other) {
    if (!other.gameObject().CompareTag("PlayerFeet")) return;
    if (isBoss) {
        Log::Info("Stomped on BossHead");
        // The level's registered orc boss, if it has one.
        if (StunnableBoss* boss = StunnableBoss::instance.Get()) boss->EnableStun();
    } else {
        const LevelState* level = LevelState::Current();
        if (!level || level->invincible) return;
        if (level->currentState == GameState::Loading) return;
        // Killed by a bone in the same step: no second poof or sound.
        if (!enemy || enemy->currentState == EnemyState::dead) return;
        enemy->PlayerStompsEnemy(other.gameObject().ref());
    }
    const Vector3 at = enemyObject ? enemyObject->transform().position() : transform().position();
    if (AudioCtrl::instance) AudioCtrl::instance->EnemyHit(at);
    if (GFXCtrl::instance) GFXCtrl::instance->ShowEnemyPoof(at);
}

} // namespace fq
