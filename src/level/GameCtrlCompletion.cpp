// The level controller's completion: the finish, the level complete screen, stars and unlocking.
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
#include "player/PlayerCtrl.h"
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

void GameCtrl::LevelComplete() {
    // A second finish contact (or a key after the finish) must not end the level twice.
    if (currentState == GameState::Win) return;
    currentState = GameState::Win;
    SetActive(levelCompleteAnimation, true);
    StartRoutine(LevelCompleteScreen());
}

Routine GameCtrl::LevelCompleteScreen() {
    Log::Info("GameCtrl.LevelCompleteScreen: level complete; the screen opens in 1 s");
    co_await Seconds(1);
    Analytics::LogEvent("Level_Complete", "Level_Name", thisScene.name);
    Analytics::CustomEvent("Level_Complete", {{"Level_Name", thisScene.name}});
    if (player)
        if (PlayerCtrl* pc = player->GetComponent<PlayerCtrl>()) pc->StopMoving();
    SetActive(ui.panelMobileUI, false);
    StopHeldMovement();
    SetActive(ui.PanelLevelCompleteMenu, true);
    if (MusicPlayer* music = MusicPlayer::instance()) StartRoutine(music->StopAllStems());
}
void GameCtrl::RunLevelCompleteScreen() { StartRoutine(LevelCompleteScreen()); }

void GameCtrl::SetStarsAwarded(int levelNumber, int numOfStars) {
    GameData& g = gameData();
    SafeSet(g.numberOfStars, levelNumber, numOfStars, "numberOfStars");
    Log::Info("Number of stars awarded = " + std::to_string(SafeGet(g.numberOfStars, levelNumber, "numberOfStars")));
}

void GameCtrl::UnlockLevel(int levelNumber) { SafeSet(gameData().isUnlocked, levelNumber + 1, true, "isUnlocked"); }

} // namespace fq
