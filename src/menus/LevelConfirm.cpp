// The level panel: what it shows, its panel switches and the level start.
#include "menus/LevelConfirm.h"

#include <sstream>

#include "data/Characters.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "menus/ProgressText.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(LevelConfirm);

namespace {

// Points into the store's own record and is fetched afresh on each call, so no caller keeps it
// between calls. It is null when there is no store, and callers check for that before reading.
GameData* SavedData() {
    DataCtrl* store = DataCtrl::Instance();
    return store ? &store->gameData() : nullptr;
}

// A panel that is not set is skipped, so a map without a shop or a character panel still runs the
// same methods.
void Show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* go = panel.Get()) go->SetActive(shown);
}

// A stream writes up to six significant digits without padding: 0.9f gives "0.9", where
// std::to_string would give "0.900000".
std::string FloatText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

void LevelConfirm::Describe(Describer& d) {
    Singleton<LevelConfirm, CountersPanel>::Describe(d);
    d.Field("levelToLoad", levelToLoad);
    d.Field("loadingAnimation", loadingAnimation);
    d.Field("starsActive", starsActive);
    d.Field("highScore", highScore);
    d.Field("coinsForLevel", coinsForLevel);
    d.Field("nextlevel", nextlevel);
    d.Field("stars", stars);
    d.Field("highScoreText", highScoreText);
    d.Field("starText", starText);
    d.Field("titleText", titleText);
    d.Field("levelNames", levelNames);
    d.Field("ConfirmPanel", ConfirmPanel);
    d.Field("LoadingPanel", LoadingPanel);
    d.Field("MobileUIPanel", MobileUIPanel);
    d.Field("extraLifePanel", extraLifePanel);
    d.Field("characterSelectPanel", characterSelectPanel);
    d.Field("ShopPanel", ShopPanel);
    d.Field("lifeText", lifeText);
    d.Field("boneText", boneText);
    d.Field("coinText", coinText);
    d.Field("progressBar", progressBar);
    d.Field("progressText", progressText);
    d.Field("loadSceneMode", loadSceneMode);
    d.Call("Setup", &LevelConfirm::Setup);
    d.Call("UpdateText", &LevelConfirm::UpdateText);
    d.Call("GetStars", &LevelConfirm::GetStars);
    d.Call("GetHighscores", &LevelConfirm::GetHighscores);
    d.Call("GetCoinForLevel", &LevelConfirm::GetCoinForLevel);
    d.Call("Cancel", &LevelConfirm::Cancel);
    d.Call("CancelExtraLife", &LevelConfirm::CancelExtraLife);
    d.Call("ToCharacterSelect", &LevelConfirm::ToCharacterSelect);
    d.Call("CancelCharacterSelect", &LevelConfirm::CancelCharacterSelect);
    d.Call("ToShop", &LevelConfirm::ToShop);
    d.Call("CancelShop", &LevelConfirm::CancelShop);
    d.Call("Play", &LevelConfirm::Play);
}

void LevelConfirm::OnCreate() { SingletonCreate(); }

// Runs at each activation, so the panel shows current numbers whenever it comes back.
void LevelConfirm::OnEnable() { Setup(); }

void LevelConfirm::OnStart() { Show(ConfirmPanel, false); }

// Deactivation ends the load routine; a start that never began must not block the next Play.
void LevelConfirm::OnDisable() { m_loadStarting = false; }

// Draws from levelToLoad and starsActive as they stand. The coins are looked up on the way, the
// stars are not: starsActive has to be set beforehand, for instance by GetStars.
void LevelConfirm::Setup() {
    ActivateStars();
    SetText();
    UpdateText();
}

void LevelConfirm::ActivateStars() {
    // Images past the count stay as they are: only Cancel clears them.
    for (int i = 0; i < starsActive && i < static_cast<int>(stars.size()); ++i)
        if (Image* star = stars[static_cast<std::size_t>(i)].Get()) star->SetEnabled(true);
}

void LevelConfirm::SetText() {
    // Level 0 means no level is chosen: the three texts keep what they had.
    if (levelToLoad == 0) return;
    // Called for its side effect: it fills coinsForLevel, which the next line shows. highScoreText
    // takes these coins, not highScore.
    GetCoinForLevel(levelToLoad);
    if (Text* t = highScoreText.Get()) t->text = std::to_string(coinsForLevel);
    if (Text* t = starText.Get()) t->text = std::to_string(starsActive) + "/3";
    if (Text* t = titleText.Get()) t->text = LevelTitle(levelToLoad);
}

std::string LevelConfirm::LevelTitle(int levelNumber) const {
    std::string title = "Level " + std::to_string(levelNumber);
    // The range test must come before the lookup. With three entries, level 2 gets its name, while
    // level 3 fails 3 < 3 and stays "Level 3".
    if (levelNumber > 0 && static_cast<std::size_t>(levelNumber) < levelNames.size() &&
        !levelNames[static_cast<std::size_t>(levelNumber)].empty())
        title += ": " + levelNames[static_cast<std::size_t>(levelNumber)];
    return title;
}

void LevelConfirm::UpdateText() {
    const GameData* g = SavedData();
    // Without a store the three texts are left as they are instead of being set to zero.
    if (!g) return;
    if (Text* t = lifeText.Get()) t->text = "Lives: " + std::to_string(g->lives);
    if (Text* t = boneText.Get()) t->text = "Bones: " + std::to_string(g->bones);
    if (Text* t = coinText.Get()) t->text = "Coins: " + std::to_string(g->coins);
}

// Answers the caller and also leaves the count in starsActive, which ActivateStars and SetText
// read later. Without a store the count becomes 0, so no earlier level's stars linger in the
// field.
int LevelConfirm::GetStars(int levelNumber) {
    const GameData* g = SavedData();
    starsActive = g ? SafeGet(g->numberOfStars, levelNumber, "numberOfStars") : 0;
    return starsActive;
}

int LevelConfirm::GetHighscores(int levelNumber) {
    const GameData* g = SavedData();
    highScore = g ? SafeGet(g->highscores, levelNumber, "highscores") : 0;
    return highScore;
}

int LevelConfirm::GetCoinForLevel(int levelNumber) {
    const GameData* g = SavedData();
    coinsForLevel = g ? SafeGet(g->coinsPerLevel, levelNumber, "coinsPerLevel") : 0;
    return coinsForLevel;
}

void LevelConfirm::Cancel() {
    Show(ConfirmPanel, false);
    // Goes through all the images, not just the first starsActive, because ActivateStars only
    // switches on. After a level with 3 stars, one with 1 star would otherwise still show 3. The
    // starsActive count itself is kept.
    for (const Ref<Image>& star : stars)
        if (Image* image = star.Get()) image->SetEnabled(false);
}

void LevelConfirm::CancelExtraLife() { Show(extraLifePanel, false); }
void LevelConfirm::ToCharacterSelect() { Show(characterSelectPanel, true); }
void LevelConfirm::CancelCharacterSelect() { Show(characterSelectPanel, false); }
void LevelConfirm::ToShop() { Show(ShopPanel, true); }
void LevelConfirm::CancelShop() {
    Show(ShopPanel, false);
    // Back from the shop with a life bought there: the no-lives notice has done its job.
    if (const GameData* g = SavedData(); g && g->lives > 0) Show(extraLifePanel, false);
}

// Runs its checks in a fixed order: load under way, store, character, lives, scene. The first that
// fails ends the call before the loading screen is shown or m_loadStarting is set, so Play can be
// tried again at once. The saved record is only read here; no life is taken.
void LevelConfirm::Play() {
    const std::string sceneName = std::to_string(levelToLoad);
    // A second tap during the load would start a second load of the same level.
    if (m_loadStarting || IsLoading()) {
        Log::Info("Level " + sceneName + " is already loading");
        return;
    }
    const GameData* g = SavedData();
    if (!g) {
        Log::Warning("LevelConfirm: there is no save store; no level can start");
        return;
    }
    // Comes before the lives check, so a player with neither an owned character nor a life sees
    // the character panel first.
    if (!IsCharacterUnlocked(*g, g->charSelected)) {
        // A saved dog the player does not own (an old or edited file): the dog panel lets them pick.
        Log::Info("The selected dog " + std::to_string(g->charSelected) + " is not owned: pick a dog first");
        Show(characterSelectPanel, true);
        return;
    }
    if (g->lives <= 0) {
        // A level needs a life; the panel never starts one without.
        Log::Info("No lives left: level " + sceneName + " does not start");
        Show(extraLifePanel, true);
        return;
    }
    if (!SceneManager::Exists(sceneName)) {
        // Otherwise the loading screen would wait for a load that never comes.
        Log::Warning("Level " + sceneName + " cannot be started: there is no scene " + sceneName);
        return;
    }
    Show(LoadingPanel, true);
    // Puts the bar back to 0 and "0%", since an earlier load may have left it full.
    UpdateProgressUI(0);
    // Covers the frame before LoadLevel creates the operation: IsLoading knows nothing of this
    // load yet, and without the flag a second tap in that frame would start another routine.
    m_loadStarting = true;
    StartRoutine(LoadLevel());
}

void LevelConfirm::UpdateProgressUI(float progress) {
    if (Slider* bar = progressBar.Get()) bar->SetValue(progress);
    if (Text* text = progressText.Get()) text->text = ProgressText(progress);
}

Routine LevelConfirm::LoadLevel() {
    // Gives the loading screen one frame to appear before the load begins.
    co_await NextFrame();
    // From here the operation takes over from the flag. There is no wait between this line and the
    // assignment below, so Play cannot run in between and find neither of them set.
    m_loadStarting = false;
    const std::string name = std::to_string(levelToLoad);
    operation = SceneManager::LoadSceneAsync(name, loadSceneMode);
    // Holds the finished level back, so that the steps in the loop decide when it takes over from
    // the map.
    operation->allowSceneActivation = false;
    // The rest of the game takes the level to be the active scene, also when it was added
    // beside the map.
    operation->completed = [name] {
        // The name is the callback's own copy, so it stays valid even if the panel is deactivated
        // and the routine ends before the load does.
        if (Scene* loaded = Engine::Instance().FindScene(name)) SceneManager::SetActiveScene(loaded);
    };
    while (!operation->isDone) {
        // At 0.45 the text reads "45%"; while the level is held back it stands at "90%".
        UpdateProgressUI(operation->progress);
        Log::Info("Progress :" + FloatText(operation->progress));
        if (operation->progress >= k_ReadyProgress) {
            co_await Seconds(k_LoadingStepSeconds);
            // The animation is optional. Without it both waits still run, so the delay stays 2 + 2
            // seconds.
            if (loadingAnimation) Instantiate(loadingAnimation, transform().position(), LoadingPanel.Get());
            co_await Seconds(k_LoadingStepSeconds);
            // Written by hand, because the operation reports less than 1 while its activation is
            // held back.
            UpdateProgressUI(1);
            operation->allowSceneActivation = true;
        }
        co_await NextFrame();
    }
    UpdateProgressUI(operation->progress);
}

} // namespace fq
