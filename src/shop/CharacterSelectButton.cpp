/*
 * Paints one dog's card from the saved record each time the card is enabled. OnEnable writes the
 * name, lets CheckUnlock set the price label and then picks the look by the player's coins. The
 * card sells nothing itself; it holds the price and description that the panels read.
 */
#include "shop/CharacterSelectButton.h"

#include <string>

#include "data/Characters.h"
#include "data/GameData.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "shop/Purchase.h"

namespace fq {

FQ_REGISTER_COMPONENT(CharacterSelectButton);

void CharacterSelectButton::Describe(Describer& d) {
    d.Field("button", button);
    d.Field("characterName", characterName);
    d.Field("characterUnlock", characterUnlock);
    d.Field("characterNumber", characterNumber);
    d.Field("characterNameText", characterNameText);
    d.Field("characterDescription", characterDescription);
    d.Field("characterUnlockValue", characterUnlockValue, AtLeast(0));
    d.Field("Available", Available);
    d.Field("bark", bark);
    d.Call("CheckUnlock", &CharacterSelectButton::CheckUnlock);
}

// The range check logs once per card, while the texts and the look are refreshed on every enable,
// so coins earned while the card was hidden are taken into account.
void CharacterSelectButton::OnEnable() {
    if (!m_checked) {
        m_checked = true;
        if (characterNumber < k_FirstCharacter || characterNumber > k_LastCharacter)
            Log::Error("Shop check: the dog card " + gameObject().name + " has characterNumber " +
                       std::to_string(characterNumber) + "; dogs are numbered 1 to 3");
    }
    if (Text* t = characterName.Get()) t->text = characterNameText;
    CheckUnlock();
    const GameData* g = Purchase::Record();
    // Coins equal to the price count as enough: 300 coins light up a card priced 300.
    if (g && g->coins >= characterUnlockValue)
        if (Button* b = button.Get())
            if (Image* image = b->gameObject().GetComponent<Image>()) image->overrideSprite = Available;
}

// The unlock list is indexed by dog number, so a list of one entry holds only the unused slot 0
// and says nothing about any dog; the label then keeps its text.
void CharacterSelectButton::CheckUnlock() {
    const GameData* g = Purchase::Record();
    if (!g || g->charsUnlocked.size() <= 1) return;
    if (Text* t = characterUnlock.Get())
        t->text = IsCharacterUnlocked(*g, characterNumber) ? "" : "COST: " + std::to_string(characterUnlockValue);
}

} // namespace fq
