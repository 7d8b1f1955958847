// Scene-change operations for buttons: to a named scene (with or without restarting the level
// music), or a reload of the active scene (with or without saving).
#pragma once
#include <string>

#include "platform/core/Component.h"

namespace fq {

class SceneChanger : public Component {
public:
    void Describe(Describer& d) override;

    /// Changes to `sceneName`, restarts the level music and saves the game.
    void LoadScene(std::string sceneName);
    /// Changes to `sceneName` and saves; the music is not touched.
    void LoadSceneNoMusic(std::string sceneName);
    /// Restarts the level music and reloads the active scene; nothing is saved.
    void LoadCurrentScene();
    /// Restarts the level music, reloads the active scene and saves the game (the pause
    /// panel's Restart: a restart chosen mid-level keeps what was won so far).
    void RestartScene();

private:
    void RestartLevelMusic();
    static void SaveGame();
};

} // namespace fq
