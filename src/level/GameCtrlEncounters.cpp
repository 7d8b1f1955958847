// The level controller's keys, boss encounters and pause, still to be built.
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
