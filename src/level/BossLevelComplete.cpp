// The boss level's closing dialogue: the level is decided when its box closes.
#include "level/BossLevelComplete.h"

#include "level/GameCtrl.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(BossLevelComplete);

void BossLevelComplete::Describe(Describer& d) {
    DialogueCtrl::Describe(d);
    d.Call("LevelComplete", &BossLevelComplete::LevelComplete);
}

void BossLevelComplete::OnClosed() {
    GameCtrl* level = GameCtrl::instance.Get();
    if (!level) return;
    const GameState state = level->currentState;
    if (state != GameState::Move && state != GameState::Hurt) return;
    // Won now: nothing may hurt, kill or pay the player in the 3 s before the screen.
    level->currentState = GameState::Win;
    Invoke("LevelComplete", k_CompleteDelay);
}

void BossLevelComplete::LevelComplete() {
    if (GameCtrl* level = GameCtrl::instance.Get()) level->LevelComplete();
}

} // namespace fq
