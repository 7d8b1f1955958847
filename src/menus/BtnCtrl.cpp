// The level buttons of the world map.
#include "menus/BtnCtrl.h"

#include <charconv>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "menus/LevelConfirm.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(BtnCtrl);

namespace {

// Accepts the text only when the whole of it is one number: "12" gives 12, while "12a" stops at
// the "a" and fails, as does an empty name. `out` may already be written on failure ("12a" leaves
// 12 in it), so callers must not use it then.
bool ParseLevelNumber(const std::string& text, std::int32_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

void ShowStar(const Ref<GameObject>& star, bool shown) {
    if (GameObject* go = star.Get()) go->SetActive(shown);
}

} // namespace

void BtnCtrl::Describe(Describer& d) {
    d.Field("levelConfirmPanel", levelConfirmPanel);
    d.Field("levelConfirm", levelConfirm);
    d.Field("lockedBtn", lockedBtn);
    d.Field("unlockedBtn", unlockedBtn);
    d.Field("sceneName", sceneName);
    // Read by scripts; set from the object's name when the button starts.
    d.ReadOnly("levelNumber", levelNumber);
    d.Call("SetLevel", &BtnCtrl::SetLevel);
    d.Call("BtnStatus", &BtnCtrl::BtnStatus);
}

// Everything BtnStatus needs is gathered first: the number, whether its scene exists, the widgets
// and the stars. Painting comes last.
void BtnCtrl::OnStart() {
    m_hasNumber = ParseLevelNumber(gameObject().name, levelNumber);
    if (!m_hasNumber) {
        // Clears what a partly numeric name such as "12a" left behind.
        levelNumber = 0;
        Log::Error("Level button " + gameObject().Path() + ": its name is not a level number");
    }
    // Scenes are looked up by the bare number, so the button named "7" needs a scene called "7".
    // The `sceneName` field plays no part in this check.
    m_sceneExists = m_hasNumber && SceneManager::Exists(std::to_string(levelNumber));
    btn.Reset(GetComponent<Button>());
    btnImg.Reset(GetComponent<Image>());
    // A panel assigned in the scene wins; the search runs only when none was set.
    if (!levelConfirm) levelConfirm.Reset(Engine::Instance().FindObjectOfType<LevelConfirm>(true));
    GameObject& self = gameObject();
    // Children are found by position: 0 is the text, 1 to 3 are the stars in order. Reordering
    // them in the scene changes which one is painted.
    if (GameObject* c = self.Child(0)) btnText.Reset(c->GetComponent<Text>());
    star1.Reset(self.Child(1));
    star2.Reset(self.Child(2));
    star3.Reset(self.Child(3));
    BtnStatus();
}

// Can be called again at any time to repaint. It may also change the record, when stars already
// earned open this level.
void BtnCtrl::BtnStatus() {
    DataCtrl* store = DataCtrl::Instance();
    // A level without a scene cannot be played, whatever the record says.
    bool unlocked = m_hasNumber && m_sceneExists && store && store->IsUnlocked(levelNumber);
    // Finishing a level before the next one had a scene left the next one locked in the record:
    // its scene is here now, so the stars earned then open it.
    if (!unlocked && m_hasNumber && m_sceneExists && store && levelNumber > 1 &&
        store->GetStars(levelNumber - 1) >= 2) {
        // Written to the record and not just used for this paint, so other readers of the record
        // see the level as open too.
        SafeSet(store->gameData().isUnlocked, levelNumber, true, "isUnlocked");
        Log::Info("Level " + std::to_string(levelNumber) + " is unlocked by the stars of level " +
                  std::to_string(levelNumber - 1));
        unlocked = true;
    }
    m_locked = !unlocked;
    if (!unlocked) {
        if (Image* img = btnImg.Get()) img->overrideSprite = lockedBtn;
        if (Text* t = btnText.Get()) t->text.clear();
        ShowStar(star1, false);
        ShowStar(star2, false);
        ShowStar(star3, false);
        return;
    }
    // `store` cannot be null here, since both ways of becoming unlocked require it. A count
    // outside 0 to 3 leaves the stars as they were.
    switch (store->GetStars(levelNumber)) {
    case 0: ShowStar(star1, false); ShowStar(star2, false); ShowStar(star3, false); break;
    case 1: ShowStar(star1, true); ShowStar(star2, false); ShowStar(star3, false); break;
    case 2: ShowStar(star1, true); ShowStar(star2, true); ShowStar(star3, false); break;
    case 3: ShowStar(star1, true); ShowStar(star2, true); ShowStar(star3, true); break;
    default: break;
    }
}

// Locked by the flag or by the picture shown. The test of `lockedBtn` matters: without it, a
// button with no locked sprite and no override would compare null with null and count as locked.
bool BtnCtrl::IsLocked() const {
    const Image* img = btnImg.Get();
    return m_locked || (img && lockedBtn && img->overrideSprite == lockedBtn);
}

void BtnCtrl::SetLevel() {
    if (IsLocked()) {
        // Only a numbered level without a scene gets a log line; a click on an ordinary locked
        // level does nothing at all.
        if (m_hasNumber && !m_sceneExists)
            Log::Info("Level " + std::to_string(levelNumber) + " cannot be started yet: it has no scene");
        return;
    }
    LevelConfirm* panel = levelConfirm.Get();
    if (!panel) {
        Log::Error("Level button " + gameObject().Path() + ": there is no level panel on this map");
        return;
    }
    // The panel is filled before the lives are checked, so it already knows the chosen level when
    // the extra-life panel opens instead.
    panel->GetStars(levelNumber);
    panel->GetHighscores(levelNumber);
    panel->levelToLoad = levelNumber;
    panel->nextlevel = sceneName;
    DataCtrl* store = DataCtrl::Instance();
    // Having no save store is treated like having no lives: the click ends at the extra-life panel
    // and Setup is not run.
    if (!store || store->gameData().lives <= 0) {
        if (GameObject* p = panel->extraLifePanel.Get()) p->SetActive(true);
        return;
    }
    if (GameObject* p = levelConfirmPanel.Get()) p->SetActive(true);
    panel->Setup();
}

} // namespace fq
