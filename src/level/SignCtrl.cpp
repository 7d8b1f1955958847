// The first boss arena's entrance and its re-arming.
#include "level/SignCtrl.h"

#include "enemies/ArenaBoss.h"
#include "enemies/ArenaSpawner.h"
#include "level/BossArenaSteps.h"
#include "level/GameCtrl.h"
#include "objects/AudioCtrl.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "player/ParallaxBackground.h"

namespace fq {

// Runs the entrance of the first boss arena: entering locks the trigger, moves the view to the
// arena and starts spawner, boss, bar and music. ResetCollider unlocks it for another attempt and
// clears the arena. Both ask BossStands first, so neither acts for a boss that is dead, inactive
// or absent. The level controller is used directly because StopCameraFollow and
// ActivateEnemySpawner are not part of LevelState.
FQ_REGISTER_COMPONENT(SignCtrl);

void SignCtrl::Describe(Describer& d) {
    d.Field("boss", boss);
    d.Field("enemySpawner", enemySpawner);
    d.Field("bossTheme", bossTheme);
    d.ReadOnly("par", par);
    d.ReadOnly("targetGroup", targetGroup);
    d.Call("ResetCollider", &SignCtrl::ResetCollider);
}

void SignCtrl::OnStart() {
    m_Trigger = GetComponent<BoxCollider2D>();
    if (!m_Trigger) Log::Error("Level check: SignCtrl on " + gameObject().Path() + " has no box collider; the arena never opens");
    // A boss assigned in the scene wins; next comes the level controller's Boss object, and a
    // search by type is the last resort.
    if (!boss) {
        GameCtrl* level = GameCtrl::instance.Get();
        if (level && level->Boss) boss = level->Boss->GetComponent<ArenaBoss>();
        if (!boss) boss = Engine::Instance().FindObjectOfType<ArenaBoss>(true);
    }
    if (!boss) Log::Error("Level check: SignCtrl on " + gameObject().Path() + " finds no boss; the arena opens on nothing");
    if (!enemySpawner) Log::Error("Level check: SignCtrl on " + gameObject().Path() + " has no enemySpawner; the arena has no bone supply");
    par = boss_arena::FindBackgrounds();
}

bool SignCtrl::BossStands() const {
    const ArenaBoss* b = boss.Get();
    return b && b->gameObject().activeInHierarchy() && b->currentState != EnemyState::dead;
}

void SignCtrl::OnTriggerBegin(Collider2D& other) {
    GameCtrl* level = GameCtrl::instance.Get();
    if (!level || !boss_arena::PlayerEnters(other, *level)) return;
    // Once per attempt: the trigger goes off before anything else can run into it again.
    if (!m_Trigger || !m_Trigger->enabled() || !BossStands()) return;
    m_Trigger->SetEnabled(false);

    // The filled group is passed to the camera switch, so these two calls must keep their order.
    targetGroup = boss_arena::FillTargetGroup();
    boss_arena::SwitchToBossCamera(*level, targetGroup);
    boss_arena::FitBackgrounds(par);
    level->StopCameraFollow();
    level->ActivateEnemySpawner();
    // The dereference relies on the BossStands test above, which has already ruled out an empty
    // reference.
    ArenaBoss& b = *boss;
    b.StartFire();
    // Has to be set before RefreshUI, which shows the boss's health only while a fight is running.
    level->BossTriggered = true;
    if (Slider* bar = b.HealthBar()) bar->gameObject().SetActive(true);
    level->RefreshUI();
    if (AudioCtrl::instance) AudioCtrl::instance->BossRoar(b.transform().position());
    boss_arena::PlayBossTheme(*this, bossTheme);
}

// Calling this while the trigger is still on is harmless, since it is simply set on again. Without
// a level controller the trigger and spawner are still reset, and only the camera switch is left
// out.
void SignCtrl::ResetCollider() {
    GameCtrl* level = GameCtrl::instance.Get();
    // A beaten boss stays beaten: the entrance stays open and the game camera stays on.
    if (!BossStands()) return;
    if (m_Trigger) m_Trigger->SetEnabled(true);
    // Spawning is allowed again for the next attempt, and the enemies left from the last one are
    // removed.
    if (ArenaSpawner* spawner = enemySpawner.Get()) {
        spawner->AllowSpawn();
        spawner->RemoveEnemies();
    }
    if (level) boss_arena::SwitchToGameCamera(*level);
}

} // namespace fq
