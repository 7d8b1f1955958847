// The level controller's handling of harm: damage, death, respawn and the game-over panels.
#include "level/GameCtrl.h"
#include "level/GameCtrlHelpers.h"
#include <algorithm>
#include <cmath>
#include "analytics/Analytics.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "data/SaveStore.h"
#include "level/CheckpointCtrl.h"
#include "music/MusicPlayer.h"
#include "player/MobileUICtrl.h"
#include "platform/audio/Audio.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace fq {

using namespace level_detail;

void GameCtrl::UpdateHearts() {
    if (gameData().health <= 0) {
        if (currentState == GameState::Loading) return;
        currentState = GameState::Dead;
        PlayerDiedAnimation();
    } else if (currentState != GameState::Loading) {
        currentState = GameState::Move;
    }
}

void GameCtrl::PlayerDamage(int) { LaterPart("PlayerDamage"); }
Routine GameCtrl::InvinciblePlayer() {
    LaterPart("InvinciblePlayer");
    co_return;
}
void GameCtrl::RunInvinciblePlayer() { StartRoutine(InvinciblePlayer()); }
void GameCtrl::PlayerDiedAnimation() { LaterPart("PlayerDiedAnimation"); }
Routine GameCtrl::PauseBeforeReload(Ref<GameObject>) {
    LaterPart("PauseBeforeReload");
    co_return;
}
void GameCtrl::RunPauseBeforeReload(Ref<GameObject> who) { StartRoutine(PauseBeforeReload(std::move(who))); }
void GameCtrl::CheckLives() { LaterPart("CheckLives"); }
void GameCtrl::RestartLevel() { LaterPart("RestartLevel"); }
void GameCtrl::GameOverLives() { LaterPart("GameOverLives"); }
void GameCtrl::GameOverKeys() { LaterPart("GameOverKeys"); }
void GameCtrl::GameOverTime() { LaterPart("GameOverTime"); }
void GameCtrl::PlayerDrowned(Ref<GameObject>) { LaterPart("PlayerDrowned"); }
void GameCtrl::ReduceLife(int) { LaterPart("ReduceLife"); }
void GameCtrl::ResetCharacterAfterAd() { LaterPart("ResetCharacterAfterAd"); }

} // namespace fq
