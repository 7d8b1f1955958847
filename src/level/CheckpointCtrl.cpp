// The respawn registry: finds the start flag at creation and places the player.
#include "level/CheckpointCtrl.h"

#include "level/GameCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(CheckpointCtrl);

void CheckpointCtrl::Describe(Describer& d) {
    d.Field("startPoint", startPoint);
    d.Field("currentSpawnPoint", currentSpawnPoint);
    d.Call("StartCheckPoint", &CheckpointCtrl::StartCheckPoint);
    d.Call("LastCheckPoint", &CheckpointCtrl::LastCheckPoint);
}

void CheckpointCtrl::OnCreate() {
    if (!startPoint) {
        Log::Info("no starting point - finding start flag");
        startPoint = Engine::Instance().Find("Start-Flag", true);
        if (!startPoint) {
            Log::Error("no starting point found!");
            return;
        }
    }
    Log::Info("Start point is set.");
}

void CheckpointCtrl::StartCheckPoint() { MovePlayerTo(startPoint); }

void CheckpointCtrl::LastCheckPoint() { MovePlayerTo(currentSpawnPoint ? currentSpawnPoint : startPoint); }

void CheckpointCtrl::MovePlayerTo(const Ref<GameObject>& point) {
    if (!point) return;   // "no starting point found!" was logged at creation
    GameObject* player = GameCtrl::instance ? GameCtrl::instance->player.Get() : nullptr;
    if (!player) player = Engine::Instance().FindWithTag("Player");
    if (!player) {
        Log::Warning("CheckpointCtrl: there is no player to place");
        return;
    }
    player->transform().SetPosition(point->transform().position());
    // A respawn starts at rest: whatever speed the player had when it died is not carried over.
    if (auto* rb = player->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, 0});
}

} // namespace fq
