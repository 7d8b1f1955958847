// The world map's level panel: the chosen level's stars and best coins, the player's lives,
// bones and coins, the way to the character selection and the shop, and the start of the level
// with a loading screen that switches to it four seconds after it is ready.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/CountersPanel.h"
#include "data/Singleton.h"
#include "menus/SceneLoadModeNames.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace fq {

class Template;

class LevelConfirm : public Singleton<LevelConfirm, CountersPanel> {
public:
    /// Load progress at which the level is built and waits only for its activation.
    static constexpr float k_ReadyProgress = 0.9f;
    /// Seconds from ready to the loading animation, and again from it to the activation.
    static constexpr float k_LoadingStepSeconds = 2.0f;

    std::int32_t levelToLoad = 0;
    std::shared_ptr<Template> loadingAnimation;
    std::int32_t starsActive = 0;
    std::int32_t highScore = 0;
    std::int32_t coinsForLevel = 0;
    std::string nextlevel;
    std::vector<Ref<Image>> stars;
    Ref<Text> highScoreText;
    Ref<Text> starText;
    /// The panel's title: the chosen level's number and name ("Level 2: Hopscotch Hills").
    Ref<Text> titleText;
    /// The levels' names by level number (entry 0 belongs to no level); a level without one
    /// is titled by its number alone.
    std::vector<std::string> levelNames;
    Ref<GameObject> ConfirmPanel;
    Ref<GameObject> LoadingPanel;
    Ref<GameObject> MobileUIPanel;
    Ref<GameObject> extraLifePanel;
    Ref<GameObject> characterSelectPanel;
    Ref<GameObject> ShopPanel;
    Ref<Text> lifeText;
    Ref<Text> boneText;
    Ref<Text> coinText;
    Ref<Slider> progressBar;
    Ref<Text> progressText;
    LoadSceneMode loadSceneMode = LoadSceneMode::Additive;

    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    void Setup();
    void UpdateText() override;
    int GetStars(int levelNumber);
    int GetHighscores(int levelNumber);
    int GetCoinForLevel(int levelNumber);
    /// "Level N: NAME", or "Level N" when the level has no name.
    std::string LevelTitle(int levelNumber) const;
    void Cancel();
    void CancelExtraLife();
    void ToCharacterSelect();
    void CancelCharacterSelect();
    void ToShop();
    void CancelShop();
    void Play();

    /// The running level load (nullptr before Play started one).
    const std::shared_ptr<AsyncOperation>& Operation() const { return operation; }
    /// True from Play until the level load ends.
    bool IsLoading() const { return operation && !operation->isDone; }
    /// True from a Play that starts the level until its load ends.
    bool IsStarting() const { return m_loadStarting || IsLoading(); }

private:
    void ActivateStars();
    void SetText();
    void UpdateProgressUI(float progress);
    Routine LoadLevel();

    std::shared_ptr<AsyncOperation> operation;
    bool m_loadStarting = false;   // Play ran; the load begins on the next frame
};

} // namespace fq
