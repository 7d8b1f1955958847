// The level controller's completion: the finish, the level complete screen, stars and unlocking.
#include "level/GameCtrl.h"
#include "level/GameCtrlHelpers.h"

#include "analytics/Analytics.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "level/LevelCompleteCtrl.h"
#include "menus/EndingCtrl.h"
#include "music/MusicPlayer.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "player/PlayerCtrl.h"

namespace fq {

using namespace level_detail;

void GameCtrl::LevelComplete() {
    // A second finish contact (or a key after the finish) must not end the level twice; an
    // ending decided earlier (the last key, the boss level's dialogue) set Win already and comes
    // here once, by its delayed call.
    if (levelCompleteStarted) return;
    levelCompleteStarted = true;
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
    // The first finish of the game's last level: its ending comes first, and the complete screen
    // (which stores the stars that tell the game is finished) when it is over.
    if (FinishesTheGame() && PlayEnding()) co_await Until([this] { return !m_ending || !m_ending->IsPlaying(); });
    SetActive(ui.PanelLevelCompleteMenu, true);
    if (MusicPlayer* music = MusicPlayer::instance()) StartRoutine(music->StopAllStems());
}
void GameCtrl::RunLevelCompleteScreen() { StartRoutine(LevelCompleteScreen()); }

bool GameCtrl::FinishesTheGame() {
    const GameObject* panel = ui.PanelLevelCompleteMenu.Get();
    const LevelCompleteCtrl* screen = panel ? panel->GetComponent<LevelCompleteCtrl>() : nullptr;
    if (!screen || screen->levelNumber != k_LastLevel) return false;
    const GameData* g = record();
    return g && !IsGameFinished(*g);
}

bool GameCtrl::PlayEnding() {
    const std::shared_ptr<Template> ending = Template::Find(endingTemplate);
    GameObject* go = ending ? Instantiate(ending, {0, 0, 0}) : nullptr;
    EndingCtrl* ctrl = go ? go->GetComponent<EndingCtrl>() : nullptr;
    if (!ctrl) {
        Log::Warning("GameCtrl: the ending template " + endingTemplate +
                         " is missing or has no EndingCtrl; the complete screen opens at once",
                     this);
        if (go) Engine::Instance().Destroy(go);
        return false;
    }
    m_ending.Reset(ctrl);
    // Escape leaves the ending; it must not open the pause panel under it.
    SetInteractable(ui.pauseButton, false);
    ctrl->Play();
    return true;
}

void GameCtrl::SetStarsAwarded(int levelNumber, int numOfStars) {
    GameData* g = record();
    if (!g) return;
    SafeSet(g->numberOfStars, levelNumber, numOfStars, "numberOfStars");
    Log::Info("Number of stars awarded = " + std::to_string(SafeGet(g->numberOfStars, levelNumber, "numberOfStars")));
}

void GameCtrl::UnlockLevel(int levelNumber) {
    // A level whose scene does not exist yet stays locked in the record; the map unlocks it
    // from this level's stars once its scene is there.
    const std::string next = std::to_string(levelNumber + 1);
    if (!SceneManager::Exists(next)) {
        Log::Info("Level " + next + " has no scene: it is not unlocked");
        return;
    }
    if (GameData* g = record()) SafeSet(g->isUnlocked, levelNumber + 1, true, "isUnlocked");
}

} // namespace fq
