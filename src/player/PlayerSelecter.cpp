/*
 * Settles which dog object is active in the scene, then puts its portrait on the HUD. The creation
 * step reads the saved character, switches the other dogs off and the chosen one on, and repoints
 * the shared player instance if it belongs to a dog now off. The start step uses the number kept
 * from creation, so both steps agree on the dog even if the save changes between them.
 */
#include "player/PlayerSelecter.h"

#include <string>

#include "data/Characters.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/LevelState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"
#include "player/PlayerCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(PlayerSelecter);

void PlayerSelecter::Describe(Describer& d) {
    d.Field("Characters", Characters);
    d.Field("CharacterPic", CharacterPic);
    d.ReadOnly("chosen", m_chosen);
}

void PlayerSelecter::OnCreate() {
    // Stays in force when there is no data store, so the scene then plays the first dog.
    m_chosen = k_FirstCharacter;
    if (DataCtrl* store = DataCtrl::Instance()) {
        const GameData& g = store->gameData();
        m_chosen = PlayableCharacter(g);
        if (g.charSelected != m_chosen)
            Log::Warning("PlayerSelecter: the saved dog " + std::to_string(g.charSelected) +
                         " is not an unlocked dog 1 to 3; dog 1 plays");
    }

    const int size = static_cast<int>(Characters.size());
    // Gaps are only reported here, including those of dogs not chosen. With three entries (0 to
    // 2), dog 3 is logged, and dog 1 or 2 can still play.
    for (int n = k_FirstCharacter; n <= k_LastCharacter; ++n)
        if (n >= size || !Characters[static_cast<std::size_t>(n)])
            Log::Error("Level check: PlayerSelecter.Characters has no dog " + std::to_string(n));
    GameObject* chosen = m_chosen < size ? Characters[static_cast<std::size_t>(m_chosen)].Get() : nullptr;
    if (!chosen) {
        // Without the chosen dog the scene's own active dog plays, rather than none.
        Log::Error("Level check: PlayerSelecter cannot switch to dog " + std::to_string(m_chosen) +
                   "; the level's default dog plays");
        // Leaves before any dog is switched, so the scene's own active states stay as they were.
        return;
    }
    // Off first, then on: never two dogs tagged "Player" at once.
    for (int n = 1; n < size; ++n)
        if (GameObject* dog = Characters[static_cast<std::size_t>(n)].Get(); dog && dog != chosen) dog->SetActive(false);
    chosen->SetActive(true);
    // A dog whose controller registered before this choice (the selecter placed after the dogs)
    // gives the single instance to the chosen one.
    if (PlayerCtrl* registered = PlayerCtrl::instance.Get(); registered && !registered->gameObject().activeSelf())
        PlayerCtrl::instance.Reset(chosen->GetComponent<PlayerCtrl>());
}

void PlayerSelecter::OnStart() {
    LevelState* level = LevelState::Current();
    if (!level) return;
    const std::shared_ptr<Sprite> portrait =
        m_chosen < static_cast<int>(CharacterPic.size()) ? CharacterPic[static_cast<std::size_t>(m_chosen)] : nullptr;
    // A missing portrait leaves both HUD images with the sprites they already have, instead of
    // clearing them.
    if (!portrait) {
        Log::Error("Level check: PlayerSelecter.CharacterPic has no portrait of dog " + std::to_string(m_chosen));
        return;
    }
    if (Image* holder = level->ui.CharacterProfileHolder.Get()) holder->sprite = portrait;
    if (Image* lifeIcon = level->ui.CharacterLifeUI.Get()) lifeIcon->sprite = portrait;
}

} // namespace fq
