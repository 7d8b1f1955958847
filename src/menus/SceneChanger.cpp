// The scene changer's three operations.
#include "menus/SceneChanger.h"

#include "data/DataCtrl.h"
#include "level/LevelState.h"
#include "music/MusicPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(SceneChanger);

void SceneChanger::Describe(Describer& d) {
    d.Call("LoadScene", &SceneChanger::LoadScene);
    d.Call("LoadSceneNoMusic", &SceneChanger::LoadSceneNoMusic);
    d.Call("LoadCurrentScene", &SceneChanger::LoadCurrentScene);
    d.Call("RestartScene", &SceneChanger::RestartScene);
}

// Needs both a music player and a current level. Without a player it logs a warning, and the scene
// change that called it still goes on.
void SceneChanger::RestartLevelMusic() {
    MusicPlayer* player = MusicPlayer::instance();
    if (!player) {
        Log::Warning("Music Player error, start from main scene");
        return;
    }
    // Outside a level there is no level theme to restart; the music plays on.
    LevelState* level = LevelState::Current();
    if (!level) return;
    // The theme goes into stem 0 before the restart, so that the restart begins with this level's
    // theme.
    player->SetStem(0, level->gameTheme);
    StartRoutine(player->RestartAllStems());
}

// Without a store this only warns; the scene operations do not depend on a save.
void SceneChanger::SaveGame() {
    if (DataCtrl* store = DataCtrl::Instance()) store->Save();
    else Log::Warning("SceneChanger: there is no save store; nothing was saved");
}

void SceneChanger::LoadScene(std::string sceneName) {
    SceneManager::LoadScene(sceneName, LoadSceneMode::Single);
    RestartLevelMusic();
    SaveGame();
}

void SceneChanger::LoadSceneNoMusic(std::string sceneName) {
    // Single replaces the scenes that are loaded instead of adding one beside them.
    SceneManager::LoadScene(sceneName, LoadSceneMode::Single);
    SaveGame();
}

void SceneChanger::LoadCurrentScene() {
    // The music comes first here, so it restarts even when there turns out to be no active scene
    // to reload.
    RestartLevelMusic();
    Scene* active = SceneManager::GetActiveScene();
    if (!active) {
        Log::Error("SceneChanger: there is no active scene to reload");
        return;
    }
    // A scene outside the build list (a test scene) is reloaded by its name.
    if (active->buildIndex() >= 0) SceneManager::LoadScene(active->buildIndex(), LoadSceneMode::Single);
    else SceneManager::LoadScene(active->name(), LoadSceneMode::Single);
}

void SceneChanger::RestartScene() {
    LoadCurrentScene();
    // LoadCurrentScene reports no result, so the save also runs when nothing was reloaded.
    SaveGame();
}

} // namespace fq
