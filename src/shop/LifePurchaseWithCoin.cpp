/*
 * Gives lives, either for coins or free of charge, and refreshes what shows them. The three paid
 * actions go through Buy and stop when it fails; they differ only in what follows: signals alone,
 * a restart of the level, or closing the panel. CancelExtraLife bypasses Buy and adds the lives
 * without a price.
 */
#include "shop/LifePurchaseWithCoin.h"

#include <string>

#include "data/GameData.h"
#include "level/LevelState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "shop/Purchase.h"
#include "shop/ShopCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(LifePurchaseWithCoin);

void LifePurchaseWithCoin::Describe(Describer& d) {
    CoinPurchaseButton::Describe(d);
    d.Field("LivesToAdd", LivesToAdd, AtLeast(0));
    d.Field("singleButton", singleButton);
    d.Field("panelLife", panelLife);
    d.Field("Lives", Lives);
    d.Field("Coins", Coins);
    d.Call("PurchaseLife", &LifePurchaseWithCoin::PurchaseLife);
    d.Call("PurchaseLifeWithRestart", &LifePurchaseWithCoin::PurchaseLifeWithRestart);
    d.Call("PurchaseLifeStart", &LifePurchaseWithCoin::PurchaseLifeStart);
    d.Call("CancelExtraLife", &LifePurchaseWithCoin::CancelExtraLife);
    d.Call("UpdateLife", &LifePurchaseWithCoin::UpdateLife);
}

void LifePurchaseWithCoin::OnEnable() { UpdateLife(); }

// Having no record counts as being unable to buy. The base class uses this for the look and the
// interactable state; Buy does not consult it and relies on the result of Spend.
bool LifePurchaseWithCoin::CanBuy() const {
    const GameData* g = Purchase::Record();
    return g && g->coins >= purchaseCost;
}

// The one place where lives are paid for. LivesToAdd is copied so that the lambda holds the number
// rather than this component, and the sound plays only after Spend has succeeded.
bool LifePurchaseWithCoin::Buy() {
    const std::int32_t lives = LivesToAdd;
    if (!ShopCtrl::Spend(purchaseCost, [lives](GameData& g) {
            g.lives = Purchase::Add(g.lives, lives);
            return true;
        }))
        return false;
    ShopCtrl::PlayPurchased();
    return true;
}

void LifePurchaseWithCoin::PurchaseLife() {
    if (!Buy()) return;
    RaiseSignals();
}

void LifePurchaseWithCoin::PurchaseLifeWithRestart() {
    LevelState* level = LevelState::Current();
    if (!level) {
        // Outside a level there is nothing to restart: the coins stay where they are.
        Log::Error("Shop check: PurchaseLifeWithRestart works only inside a level");
        return;
    }
    if (!Buy()) return;
    RaiseSignals();
    // Comes last, so the lives are already in the record and the counters have been told before
    // the level puts the player back.
    level->ResetCharacterAfterAd();
}

// When Buy fails the panel stays open, so the player can still choose the free way out.
void LifePurchaseWithCoin::PurchaseLifeStart() {
    if (!Buy()) return;
    UpdateLife();
    if (GameObject* panel = panelLife.Get()) panel->SetActive(false);
    RaiseSignals();
}

// Uses Give instead of Spend, so the coins are untouched and no purchase sound is played. The
// number of lives is the same LivesToAdd that the paid buttons grant.
void LifePurchaseWithCoin::CancelExtraLife() {
    const std::int32_t lives = LivesToAdd;
    Purchase::Give([lives](GameData& g) {
        g.lives = Purchase::Add(g.lives, lives);
        return true;
    });
    UpdateLife();
    if (GameObject* panel = panelLife.Get()) panel->SetActive(false);
    RaiseSignals();
}

// Each label is optional, as not every place that uses this button shows both counters. Without a
// record the old texts remain.
void LifePurchaseWithCoin::UpdateLife() {
    const GameData* g = Purchase::Record();
    if (!g) return;
    if (Text* t = Lives.Get()) t->text = "Lives: " + std::to_string(g->lives);
    if (Text* t = Coins.Get()) t->text = "Coins: " + std::to_string(g->coins);
}

} // namespace fq
