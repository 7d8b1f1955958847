/*
 * Paints the shop's dog buttons from the record and fills in the two steps of the purchase panel
 * that are particular to the shop: what shows when coins are short, and what follows a purchase.
 * OnEnable calls CancelBuy and hides the coin window before it repaints, so a reopened page starts
 * from the record's state.
 */
#include "shop/SelectCharacterShop.h"

#include "analytics/Analytics.h"
#include "data/Characters.h"
#include "data/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "shop/CharacterSelectButton.h"
#include "shop/Purchase.h"

namespace fq {

FQ_REGISTER_COMPONENT(SelectCharacterShop);

namespace {
void Show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* go = panel.Get()) go->SetActive(shown);
}
} // namespace

void SelectCharacterShop::Describe(Describer& d) {
    CharacterPurchasePanel::Describe(d);
    d.Field("CoinPurchasePanel", CoinPurchasePanel);
    d.Call("CancelCoin", &SelectCharacterShop::CancelCoin);
}

void SelectCharacterShop::OnCreate() { CheckLists("SelectCharacterShop"); }

void SelectCharacterShop::OnEnable() {
    CancelBuy();
    Show(CoinPurchasePanel, false);
    CheckAllChars();
}

void SelectCharacterShop::CheckAllChars() {
    const GameData* g = Purchase::Record();
    // Without a record the buttons keep the texts they had.
    if (!g) return;
    for (int i = k_FirstCharacter; i <= k_LastCharacter; ++i) {
        if (IsCharacterUnlocked(*g, i)) SetButton(i, "Bought", AvailableSprite);
        else SetButton(i, "BUY", nullptr);
    }
}

void SelectCharacterShop::CancelCoin() { Show(CoinPurchasePanel, false); }

void SelectCharacterShop::ShowShortOfCoins() { Show(CoinPurchasePanel, true); }

void SelectCharacterShop::AfterPurchase(int characterNumber) {
    if (const CharacterSelectButton* card = CardOf(characterNumber)) Purchase::PlaySound(*this, card->bark);
    // The event's value is the dog's number, so the dogs can be told apart in the figures.
    Analytics::LogEvent("Purchases", "Character_Bought", characterNumber);
}

} // namespace fq
