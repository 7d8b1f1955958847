// The level controller's boss encounters, still to be built.
#include "level/GameCtrl.h"

#include <string>

#include "platform/core/Log.h"

namespace fq {

void GameCtrl::LaterPart(const char* operation) {
    Log::Info(std::string("GameCtrl.") + operation + " is not built yet");
}

void GameCtrl::ResetBoss() { LaterPart("ResetBoss"); }
void GameCtrl::StopCameraFollow() { LaterPart("StopCameraFollow"); }
void GameCtrl::ActivateEnemySpawner() { LaterPart("ActivateEnemySpawner"); }
void GameCtrl::DeactivateEnemySpawner() { LaterPart("DeactivateEnemySpawner"); }
void GameCtrl::ShowLever() { LaterPart("ShowLever"); }

} // namespace fq
