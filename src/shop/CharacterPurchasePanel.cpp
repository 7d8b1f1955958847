/*
 * Runs the purchase of a dog for the panels derived from it. LoadPurchase puts the dog's number in
 * charToBuy and fills the panel from its card; BuyChar takes that number, spends the coins and
 * sets the unlock, then updates the widgets and calls AfterPurchase. A charToBuy of 0 means that
 * nothing is waiting to be bought, and both buying and cancelling return to it. The derived class
 * supplies the short-of-coins notice and has to call CheckLists itself, as nothing here does.
 */
#include "shop/CharacterPurchasePanel.h"

#include <string>

#include "data/Characters.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "objects/GFXCtrl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "shop/CharacterSelectButton.h"
#include "shop/Purchase.h"
#include "shop/ShopCtrl.h"

namespace fq {

namespace {
void Show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* go = panel.Get()) go->SetActive(shown);
}
} // namespace

void CharacterPurchasePanel::Describe(Describer& d) {
    d.Field("selectButton", selectButton);
    d.Field("selectButtonText", selectButtonText);
    d.Field("Characters", Characters);
    d.Field("AvailableSprite", AvailableSprite);
    d.Field("PurchasePanel", PurchasePanel);
    d.Field("TitleDescription", TitleDescription);
    d.Field("TitleCost", TitleCost);
    d.Field("coinSignal", coinSignal);
    d.ReadOnly("charToBuy", charToBuy);
    d.Call("LoadPurchase", &CharacterPurchasePanel::LoadPurchase);
    d.Call("BuyChar", &CharacterPurchasePanel::BuyChar);
    d.Call("CancelBuy", &CharacterPurchasePanel::CancelBuy);
}

// Only logs, and only on the first call. The lists are indexed by dog number, so dogs 1 to 3 need
// four entries, with entry 0 left over. A card in the wrong entry matters because BuyChar takes
// the price from the entry but unlocks the dog by its index, so a dog would sell at another's
// price.
void CharacterPurchasePanel::CheckLists(const std::string& panelName) {
    if (m_checked) return;
    m_checked = true;
    for (int n = k_FirstCharacter; n <= k_LastCharacter; ++n) {
        if (!ButtonOf(n)) Log::Error("Shop check: " + panelName + ".selectButton has no button for dog " + std::to_string(n));
        if (!CardOf(n)) Log::Error("Shop check: " + panelName + ".Characters has no card for dog " + std::to_string(n));
        else if (CardOf(n)->characterNumber != n)
            Log::Error("Shop check: " + panelName + ".Characters entry " + std::to_string(n) + " is the card of dog " +
                       std::to_string(CardOf(n)->characterNumber));
    }
    if (!PurchasePanel) Log::Error("Shop check: " + panelName + " has no PurchasePanel; no dog can be bought");
}

// Two limits apply: the number must be a real dog and the list must reach that far. The second
// matters when the designer's list is shorter than the range of dogs.
CharacterSelectButton* CharacterPurchasePanel::CardOf(int characterNumber) const {
    if (characterNumber < k_FirstCharacter || characterNumber > k_LastCharacter) return nullptr;
    if (characterNumber >= static_cast<int>(Characters.size())) return nullptr;
    GameObject* card = Characters[static_cast<std::size_t>(characterNumber)].Get();
    return card ? card->GetComponent<CharacterSelectButton>() : nullptr;
}

// Tests only the bounds of the list, not the range of dogs, so entry 0 can be returned if a button
// was put there.
Button* CharacterPurchasePanel::ButtonOf(int characterNumber) const {
    if (characterNumber < 0 || characterNumber >= static_cast<int>(selectButton.size())) return nullptr;
    return selectButton[static_cast<std::size_t>(characterNumber)].Get();
}

// Text and picture are handled apart, each with its own bounds test, because the two lists may
// differ in length; a missing label does not keep the sprite from changing.
void CharacterPurchasePanel::SetButton(int characterNumber, const std::string& status,
                                       const std::shared_ptr<Sprite>& sprite) {
    if (characterNumber >= 0 && characterNumber < static_cast<int>(selectButtonText.size()))
        if (Text* t = selectButtonText[static_cast<std::size_t>(characterNumber)].Get()) t->text = status;
    if (Button* b = ButtonOf(characterNumber))
        if (Image* image = b->gameObject().GetComponent<Image>()) image->overrideSprite = sprite;
}

void CharacterPurchasePanel::LoadPurchase(int characterNumber) {
    const GameData* g = Purchase::Record();
    if (!g || IsCharacterUnlocked(*g, characterNumber)) return;
    CharacterSelectButton* card = CardOf(characterNumber);
    if (!card) {
        Log::Warning("Shop: there is no card of dog " + std::to_string(characterNumber) + " to buy");
        return;
    }
    // Set only once the card is known to exist. From this point BuyChar will act, so the number
    // and the visible panel belong together.
    charToBuy = characterNumber;
    characterSelectButton = card;
    if (Text* t = TitleDescription.Get()) t->text = card->characterDescription;
    if (Text* t = TitleCost.Get()) t->text = "Cost: " + std::to_string(card->characterUnlockValue);
    Show(PurchasePanel, true);
}

void CharacterPurchasePanel::BuyChar() {
    // A second tap, or a tap after the panel closed, buys nothing.
    const int n = charToBuy;
    if (n == 0) return;
    // Reset before anything can fail, so each way out of this method leaves no purchase pending;
    // the local copy n serves the rest of the method and the lambda.
    charToBuy = 0;
    CharacterSelectButton* card = CardOf(n);
    const GameData* g = Purchase::Record();
    // The card is looked up afresh by number, as its object may be gone since the panel opened;
    // without it there is no price to charge.
    if (!card || !g) {
        Show(PurchasePanel, false);
        return;
    }
    // A balance equal to the price is enough: with a price of 500, 499 coins bring the notice and
    // 500 go on to Spend.
    if (g->coins < card->characterUnlockValue) {
        ShowShortOfCoins();
        Show(PurchasePanel, false);
        ShopCtrl::PlayDenied();
        return;
    }
    // The unlock and the coins go into the live record together and are saved once; a dog
    // already owned (bought meanwhile elsewhere) is not paid for again.
    const bool bought = ShopCtrl::Spend(card->characterUnlockValue, [n](GameData& d) {
        if (IsCharacterUnlocked(d, n)) return false;
        return SafeSet(d.charsUnlocked, n, true, "charsUnlocked");
    });
    // The panel closes whether or not the purchase went through; everything after the next test
    // happens only for a dog that was really bought.
    Show(PurchasePanel, false);
    if (!bought) return;
    // The button and the card's price label are changed directly here, so the panel shows the new
    // state without being opened again.
    SetButton(n, "Available", AvailableSprite);
    if (Text* t = card->characterUnlock.Get()) t->text = "";
    // The sparkle needs both the effects object and the dog's button, whose position it uses;
    // lacking either, the purchase still completes.
    if (GFXCtrl* gfx = GFXCtrl::instance.Get())
        if (Button* b = ButtonOf(n)) gfx->ShowBulletSparkle(b->transform().position());
    Purchase::Raise(coinSignal);
    ShopCtrl::PlayPurchased();
    // Called last, so an override finds the unlock in the record, the button updated, the panel
    // closed and charToBuy back at 0.
    AfterPurchase(n);
}

// Forgetting the number is what cancels; hiding the panel alone would let a late tap on its buy
// button still purchase the dog.
void CharacterPurchasePanel::CancelBuy() {
    charToBuy = 0;
    Show(PurchasePanel, false);
}

} // namespace fq
