// The orc boss's ready area and its reset.
#include "level/OrcBossStart.h"

#include "enemies/StunnableBoss.h"
#include "level/BossArenaSteps.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "player/ParallaxBackground.h"

namespace fq {

// Starts the orc encounter when the player enters and rearranges the hall for it; ResetSetup
// undoes the crate, floor, bar and camera changes. The enabled flag of the box trigger is the lock
// between the two: OnTriggerBegin turns it off, ResetSetup turns it on, and while it is off a new
// contact starts nothing.
FQ_REGISTER_COMPONENT(OrcBossStart);

void OrcBossStart::Describe(Describer& d) {
    d.Field("crate", crate);
    d.Field("newFloor", newFloor);
    d.Field("orcBoss", orcBoss);
    d.Field("bossTheme", bossTheme);
    d.ReadOnly("par", par);
    d.ReadOnly("targetGroup", targetGroup);
    d.Call("ResetSetup", &OrcBossStart::ResetSetup);
}

void OrcBossStart::OnStart() {
    // Collected once here, because every later start of the encounter fits this same list.
    par = boss_arena::FindBackgrounds();
    m_Trigger = GetComponent<BoxCollider2D>();
    const std::string who = "OrcBossStart on " + gameObject().Path();
    if (!m_Trigger) Log::Error("Level check: " + who + " has no box collider; the encounter never starts");
    if (!orcBoss) Log::Error("Level check: " + who + " has no orcBoss; the encounter starts nothing");
    if (!crate || !newFloor) Log::Warning(who + " lacks its crate or newFloor; the hall stays as it is");
}

void OrcBossStart::OnTriggerBegin(Collider2D& other) {
    LevelState* level = LevelState::Current();
    if (!level || !boss_arena::PlayerEnters(other, *level)) return;
    // Once per attempt, and never for a boss already beaten.
    if (!m_Trigger || !m_Trigger->enabled()) return;
    StunnableBoss* boss = orcBoss.Get();
    // This test comes before the trigger is turned off, so a contact while the boss is inactive
    // does not use up the attempt.
    if (!boss || !boss->gameObject().activeInHierarchy() || boss->currentState == EnemyState::dead) return;
    m_Trigger->SetEnabled(false);

    // The group has to be filled first, since the boss camera is then pointed at it.
    targetGroup = boss_arena::FillTargetGroup();
    boss_arena::SwitchToBossCamera(*level, targetGroup);
    boss_arena::FitBackgrounds(par);
    if (crate) crate->SetActive(false);
    if (newFloor) newFloor->SetActive(true);
    boss->IsReady();
    // Set before RefreshUI, so that the refresh already finds the boss fight running.
    level->BossTriggered = true;
    if (Slider* bar = boss->HealthBar()) bar->gameObject().SetActive(true);
    level->RefreshUI();
    if (AudioCtrl::instance) AudioCtrl::instance->BossRoar(boss->transform().position());
    boss_arena::PlayBossTheme(*this, bossTheme);
}

// Works from any state, even if the encounter never began: each step sets a fixed value instead of
// toggling. Once the trigger is on again, the next entry runs the whole start sequence anew.
void OrcBossStart::ResetSetup() {
    if (m_Trigger) m_Trigger->SetEnabled(true);
    if (crate) crate->SetActive(true);
    if (newFloor) newFloor->SetActive(false);
    if (StunnableBoss* boss = orcBoss.Get())
        if (Slider* bar = boss->HealthBar()) bar->gameObject().SetActive(false);
    if (LevelState* level = LevelState::Current()) boss_arena::SwitchToGameCamera(*level);
}

} // namespace fq
