// The checkpoint flag: registers itself once as the respawn point when the player reaches it.
#include "level/Checkpoint.h"

#include "level/CheckpointCtrl.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Makes a flag the respawn point on the player's first touch. OnStart finds the level's
// CheckpointCtrl and shows the closed picture; the touch swaps the pictures, plays the effects and
// hands this object to the registry, which reads its position when it places the player.
FQ_REGISTER_COMPONENT(Checkpoint);

void Checkpoint::Describe(Describer& d) {
    d.Field("checkPointCtrl", checkPointCtrl);
    d.Field("ClosedCheckPoint", ClosedCheckPoint);
    d.Field("OpenCheckPoint", OpenCheckPoint);
    d.Field("isTriggered", isTriggered);
}

void Checkpoint::OnStart() {
    checkPointCtrl = Engine::Instance().FindObjectOfType<CheckpointCtrl>(true);
    if (!checkPointCtrl) Log::Error("Checkpoint " + gameObject().name + ": the level has no CheckpointCtrl");
    if (OpenCheckPoint) OpenCheckPoint->SetActive(false);
    if (ClosedCheckPoint) ClosedCheckPoint->SetActive(true);
}

void Checkpoint::OnTriggerBegin(Collider2D& other) {
    // The flag latches, so going back does not move the respawn point: touching A, then B, then A
    // again leaves B registered.
    if (!other.gameObject().CompareTag("Player") || isTriggered) return;
    isTriggered = true;
    if (ClosedCheckPoint) ClosedCheckPoint->SetActive(false);
    const Vector3 at = transform().position();
    if (GFXCtrl::instance) GFXCtrl::instance->ShowCoinSparkle(at);
    if (AudioCtrl::instance) AudioCtrl::instance->KeyFound(at);
    if (OpenCheckPoint) OpenCheckPoint->SetActive(true);
    // Without a registry the flag still opens, but no respawn point is recorded.
    if (checkPointCtrl) checkPointCtrl->currentSpawnPoint = gameObject().ref();
    Log::Info(gameObject().name);
}

} // namespace fq
