// The level controller's keys, boss encounters and pause, still to be built.
#include "level/GameCtrl.h"

#include <string>

#include "platform/core/Log.h"

namespace fq {

void GameCtrl::LaterPart(const char* operation) {
    Log::Info(std::string("GameCtrl.") + operation + " is not built yet");
}

void GameCtrl::UpdateKeyCount(int) { LaterPart("UpdateKeyCount"); }
void GameCtrl::ShowSignPlatform() { LaterPart("ShowSignPlatform"); }
void GameCtrl::BossSettings() { LaterPart("BossSettings"); }
void GameCtrl::ResetBoss() { LaterPart("ResetBoss"); }
void GameCtrl::StopCameraFollow() { LaterPart("StopCameraFollow"); }
void GameCtrl::ActivateEnemySpawner() { LaterPart("ActivateEnemySpawner"); }
void GameCtrl::DeactivateEnemySpawner() { LaterPart("DeactivateEnemySpawner"); }
void GameCtrl::ShowLever() { LaterPart("ShowLever"); }
void GameCtrl::ShowPausePanel() { LaterPart("ShowPausePanel"); }
void GameCtrl::HidePausePanel() { LaterPart("HidePausePanel"); }
Routine GameCtrl::SetPause() {
    LaterPart("SetPause");
    co_return;
}
void GameCtrl::RunSetPause() { StartRoutine(SetPause()); }

} // namespace fq
