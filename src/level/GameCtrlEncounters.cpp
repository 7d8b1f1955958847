// The level controller's boss encounters: the game camera let go at the arena's entrance, the
// arena's spawner, the lever once the boss is beaten, the reset of a fight after a death, and the
// boss level's designer checks.
#include "level/GameCtrl.h"
#include "level/GameCtrlHelpers.h"

#include <string>

#include "data/ValueAssets.h"
#include "enemies/ArenaBoss.h"
#include "enemies/ArenaSpawner.h"
#include "enemies/StunnableBoss.h"
#include "level/BossArenaSteps.h"
#include "level/LeverCtrl.h"
#include "level/SignCtrl.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "player/PlayerCtrl.h"

namespace fq {

using namespace level_detail;

void GameCtrl::StopCameraFollow() {
    if (mainCam) mainCam->follow.Reset();
    if (!player) return;
    if (PlayerCtrl* ctrl = player->GetComponent<PlayerCtrl>()) ctrl->isStuck = true;
    for (const char* side : {"Left_Check", "Right_Check"})
        if (GameObject* check = player->FindChild(side)) check->SetActive(false);
}

void GameCtrl::ActivateEnemySpawner() { SetActive(enemySpawner, true); }

void GameCtrl::DeactivateEnemySpawner() { SetActive(enemySpawner, false); }

void GameCtrl::ShowLever() {
    // Once: the boss's death and every touch of the prize come here.
    if (leverShown) return;
    // The prize touched by a dog that is dying or done does nothing (it stays to be touched).
    if (currentState == GameState::Loading || currentState == GameState::Win) return;
    leverShown = true;
    if (!lever) Log::Error("Level check: GameCtrl has no lever; the beaten boss's cage cannot open");
    SetActive(lever, true);
    // The brood already out stays in the level as free enemies; the spawner's own stop would
    // otherwise take them along.
    if (enemySpawner)
        if (ArenaSpawner* spawner = enemySpawner->GetComponent<ArenaSpawner>()) spawner->ReleaseEnemies();
    DeactivateEnemySpawner();
    // The prize is taken.
    for (GameObject* prize : Engine::Instance().FindGameObjectsWithTag("BossKey")) prize->SetActive(false);
    if (lever) {
        const Vector3 at = lever->transform().position();
        if (GFXCtrl::instance) GFXCtrl::instance->ShowPlayerLanding(at);
        if (AudioCtrl::instance) AudioCtrl::instance->EnemyExplosion(at);
    }
}

void GameCtrl::ResetBoss() {
    if (!BossTriggered) return;
    ArenaBoss* boss = Boss && Boss->activeInHierarchy() ? Boss->GetComponent<ArenaBoss>() : nullptr;
    if (bossType == BossType::Boss2 && boss) {
        StunnableBoss* orc = dynamic_cast<StunnableBoss*>(boss);
        if (!orc) orc = StunnableBoss::instance.Get();
        if (orc) {
            if (orc->maxHealth) orc->health = orc->maxHealth->initialValue;
            orc->ResetBossPos();
            if (Slider* bar = orc->HealthBar()) bar->gameObject().SetActive(false);
        }
        BossTriggered = false;
        boss_arena::SwitchToGameCamera(*this);
    } else if (bossType == BossType::Boss1 && boss) {
        DeactivateEnemySpawner();
        boss->StopFire();
        if (boss->maxHealth) boss->health = boss->maxHealth->initialValue;
        // The bar shows full health while the fight still counts as triggered.
        RefreshUI();
        if (Slider* bar = boss->HealthBar()) {
            bar->SetValue(boss->health);
            bar->gameObject().SetActive(false);
        }
        BossTriggered = false;
        boss_arena::SwitchToGameCamera(*this);
    }
    if (!BossTriggered) SwitchTheme();
}

void GameCtrl::CheckBossLevel() {
    if (bossType == BossType::NoBoss) return;
    const std::string kind = bossType == BossType::Boss1 ? "first-boss" : "orc-boss";
    auto fault = [&](const std::string& what) { Log::Error("Level check: the " + kind + " level " + what); };
    if (!Boss) fault("has no Boss object (GameCtrl.Boss)");
    else if (!Boss->GetComponent<ArenaBoss>())
        fault("has a Boss object without the AI its bossType names");
    else if (bossType == BossType::Boss2 && !Boss->GetComponent<StunnableBoss>())
        fault("has a Boss object without the AI its bossType names");
    if (!Engine::Instance().FindWithTag("Boss")) fault("has no object tagged \"Boss\"");
    if (!Engine::Instance().Find(boss_arena::k_TargetGroupName, true) ||
        !Engine::Instance().Find(boss_arena::k_TargetGroupName, true)->GetComponent<TargetGroup>())
        fault("has no \"TargetGroup1\" with a TargetGroup");
    if (!bossCamera) fault("has no \"Boss Cam\"");
    if (!lever) fault("has no lever (GameCtrl.lever)");
    else if (!lever->GetComponent<LeverCtrl>()) fault("has a lever without LeverCtrl");
    if (bossType != BossType::Boss1) return;
    auto* sign = dynamic_cast<SignCtrl*>(bossSign.Get());
    if (!sign) {
        fault("has no arena entrance (GameCtrl.bossSign)");
    } else if (!enemySpawner || !sign->enemySpawner || &sign->enemySpawner->gameObject() != enemySpawner.Get()) {
        fault("has GameCtrl.enemySpawner different from the entrance's enemySpawner; the reset would stop the wrong one");
    }
}

} // namespace fq
