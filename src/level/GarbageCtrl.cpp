// The fall-out strip: a fall costs one life (health stays as it was) and starts the death;
// enemies that fall in are removed, dropping platforms are spared.
#include "level/GarbageCtrl.h"

#include "level/GameCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(GarbageCtrl);

void GarbageCtrl::OnTriggerBegin(Collider2D& other) {
    GameObject& go = other.gameObject();
    GameCtrl* level = GameCtrl::instance.Get();
    const GameState state = level ? level->currentState.Get() : GameState::Move;
    // A fall during the death sequence, behind a panel or after the finish costs nothing more.
    const bool quiet = state == GameState::Loading || state == GameState::Win;
    if (go.CompareTag("Player")) {
        if (!level || quiet) return;
        level->PlayerFellOut();
        return;
    }
    if (go.CompareTag("PlayerFeet") || go.CompareTag("PlayerStuck")) return;
    if (go.name.find("Dropping") != std::string::npos) return;
    if (!go.CompareTag("Enemy") || state == GameState::Loading) return;
    Engine::Instance().Destroy(&go);
}

} // namespace fq
