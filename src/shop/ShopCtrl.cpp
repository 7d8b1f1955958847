/*
 * Shows one section of the shop at a time and sends coin purchases through the static Spend. Spend
 * lets Purchase::Buy change and save the record, then refreshes the counters panels and raises the
 * registered shop's signal. The section methods hide one panel and show another, with ContentPanel
 * as the menu they return to. The static methods look the shop up through Registered and skip its
 * signal or sounds when there is none.
 */
#include "shop/ShopCtrl.h"

#include <string>

#include "data/Characters.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "menus/LevelConfirm.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "shop/Purchase.h"

namespace fq {

FQ_REGISTER_COMPONENT(ShopCtrl);

namespace {
void Show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* go = panel.Get()) go->SetActive(shown);
}
} // namespace

void ShopCtrl::Describe(Describer& d) {
    Singleton<ShopCtrl, CountersPanel>::Describe(d);
    d.Field("levelConfirm", levelConfirm);
    d.Field("ContentPanel", ContentPanel);
    d.Field("CharacterPanel", CharacterPanel);
    d.Field("PowerUpPanel", PowerUpPanel);
    d.Field("PurchasePanel", PurchasePanel);
    d.Field("lifeText", lifeText);
    d.Field("boneText", boneText);
    d.Field("coinText", coinText);
    d.Field("countersSignal", countersSignal);
    d.Field("purchaseSound", purchaseSound);
    d.Field("deniedSound", deniedSound);
    d.Call("SelectCharacterPanel", &ShopCtrl::SelectCharacterPanel);
    d.Call("SelectPowerUpPanel", &ShopCtrl::SelectPowerUpPanel);
    d.Call("CancelCharacterPanel", &ShopCtrl::CancelCharacterPanel);
    d.Call("CancelPowerUpPanel", &ShopCtrl::CancelPowerUpPanel);
    d.Call("RemoveCoin", &ShopCtrl::RemoveCoin);
    d.Call("UnlockCharacter", &ShopCtrl::UnlockCharacter);
    d.Call("UpdateText", &ShopCtrl::UpdateText);
}

void ShopCtrl::OnCreate() {
    // A copy that SingletonCreate turns down stops here, before the panel check.
    if (!SingletonCreate()) return;
    if (!ContentPanel || !CharacterPanel || !PowerUpPanel)
        Log::Error("Shop check: ShopCtrl needs ContentPanel, CharacterPanel and PowerUpPanel; a missing section cannot be opened");
}

void ShopCtrl::OnEnable() {
    Show(CharacterPanel, false);
    Show(PowerUpPanel, false);
    // The sections are hidden first, so a shop closed inside a section reopens at the menu.
    Show(ContentPanel, true);
    UpdateText();
}

void ShopCtrl::SelectCharacterPanel() {
    if (!CharacterPanel) return;   // the section menu stays rather than an empty shop
    Show(ContentPanel, false);
    Show(CharacterPanel, true);
}

void ShopCtrl::SelectPowerUpPanel() {
    if (!PowerUpPanel) return;
    Show(ContentPanel, false);
    Show(PowerUpPanel, true);
}

void ShopCtrl::CancelCharacterPanel() {
    Show(CharacterPanel, false);
    Show(ContentPanel, true);
}

void ShopCtrl::CancelPowerUpPanel() {
    Show(PowerUpPanel, false);
    Show(ContentPanel, true);
}

bool ShopCtrl::RemoveCoin(int amount) {
    if (amount < 0) {
        Log::Warning("ShopCtrl.RemoveCoin: a negative amount (" + std::to_string(amount) + ") is not taken");
        return false;
    }
    // A null grant makes this a pure deduction: 30 coins less 10 leaves 20, while taking 30 from
    // 10 is refused with nothing changed. An amount of 0 passes and still saves.
    return Spend(amount, nullptr);
}

void ShopCtrl::UnlockCharacter(int Characater) {
    if (Characater < k_FirstCharacter || Characater > k_LastCharacter) {
        Log::Warning("ShopCtrl.UnlockCharacter: there is no dog " + std::to_string(Characater));
        return;
    }
    // SafeSet's result serves as the grant's answer, so a refused write is not saved. The check
    // above has already ruled out numbers outside k_FirstCharacter to k_LastCharacter.
    Purchase::Give([Characater](GameData& g) { return SafeSet(g.charsUnlocked, Characater, true, "charsUnlocked"); });
    Purchase::RefreshCounters();
}

bool ShopCtrl::Spend(std::int32_t cost, const std::function<bool(GameData&)>& grant) {
    // A refused purchase returns before the refresh and the signal, so listeners hear just of
    // purchases that were made.
    if (!Purchase::Buy(cost, grant)) return false;
    Purchase::RefreshCounters();
    if (ShopCtrl* shop = Registered()) Purchase::Raise(shop->countersSignal);
    return true;
}

void ShopCtrl::PlayPurchased() {
    if (ShopCtrl* shop = Registered()) Purchase::PlaySound(*shop, shop->purchaseSound);
}

void ShopCtrl::PlayDenied() {
    if (ShopCtrl* shop = Registered()) Purchase::PlaySound(*shop, shop->deniedSound);
}

void ShopCtrl::UpdateText() {
    const GameData* g = Purchase::Record();
    if (!g) return;
    // An unset text is skipped, so a shop can show some of the three counters and leave out the
    // rest.
    if (Text* t = lifeText.Get()) t->text = std::to_string(g->lives);
    if (Text* t = boneText.Get()) t->text = std::to_string(g->bones);
    if (Text* t = coinText.Get()) t->text = std::to_string(g->coins);
}

} // namespace fq
