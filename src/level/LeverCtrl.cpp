// The cage's lever.
#include "level/LeverCtrl.h"

#include "level/BossLevelComplete.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

// Opens the boss's cage once, on the first accepted touch. OnStart only reports missing references
// and finds the lever's sprite; OnTriggerBegin filters contacts and hands over to Pull, which does
// all the work and can also be called by itself. leverPulled is the one state they share, and
// nothing here clears it again.
FQ_REGISTER_COMPONENT(LeverCtrl);

void LeverCtrl::Describe(Describer& d) {
    d.Field("cageCollider", cageCollider);
    d.Field("stairs", stairs);
    d.Field("leverOpen", leverOpen);
    d.Field("leverPulled", leverPulled);
    d.Field("bossLevelComplete", bossLevelComplete);
    d.ReadOnly("sr", sr);
    d.Call("Pull", &LeverCtrl::Pull);
}

void LeverCtrl::OnStart() {
    sr = GetComponent<SpriteRenderer>();
    // The picture may sit on a child object instead of the lever itself; if neither has one, Pull
    // just leaves the sprite unchanged.
    if (!sr) sr = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    const std::string who = "LeverCtrl on " + gameObject().Path();
    if (!cageCollider) Log::Error("Level check: " + who + " has no cageCollider; the cage has nothing to open");
    for (const Ref<GameObject>& step : stairs)
        if (!step || !step->GetComponent<BoxCollider2D>())
            Log::Error("Level check: " + who + ": a stairs entry has no box collider");
    if (!bossLevelComplete || !bossLevelComplete->GetComponent<BossLevelComplete>())
        Log::Error("Level check: " + who + " has no bossLevelComplete dialogue; the level cannot end");
}

void LeverCtrl::OnTriggerBegin(Collider2D& other) {
    // Trigger colliders on the player do not count, only a solid one does.
    if (other.isTrigger || !other.gameObject().CompareTag("Player")) return;
    const LevelState* level = LevelState::Current();
    // A dead dog's body tumbling past does not pull it.
    if (!level || (level->currentState != GameState::Move && level->currentState != GameState::Hurt)) return;
    Pull();
}

void LeverCtrl::Pull() {
    if (leverPulled) return;
    // Set before anything is switched off, so a second contact or call returns at once and the
    // effects play a single time.
    leverPulled = true;
    // The bars and the blocks go out of the way and out of sight: a block still drawn after
    // its collider is off would look like a wall the dog walks through.
    if (Collider2D* cage = cageCollider.Get()) {
        cage->SetEnabled(false);
        for (SpriteRenderer* bars : cage->gameObject().GetComponents<SpriteRenderer>()) bars->SetEnabled(false);
    }
    for (const Ref<GameObject>& step : stairs) {
        // An empty entry is passed over so that the remaining steps are still cleared.
        if (!step) continue;
        for (BoxCollider2D* box : step->GetComponents<BoxCollider2D>()) box->SetEnabled(false);
        for (SpriteRenderer* block : step->GetComponentsInChildren<SpriteRenderer>(true)) block->SetEnabled(false);
    }
    const Vector3 at = transform().position();
    if (GFXCtrl::instance) GFXCtrl::instance->ShowPlayerLanding(at);
    if (AudioCtrl::instance) AudioCtrl::instance->LeverPulled(at);
    if (sr && leverOpen) sr->sprite = leverOpen;
    // This comes last, when the way to the dialogue is already open.
    if (bossLevelComplete) bossLevelComplete->SetActive(true);
}

} // namespace fq
