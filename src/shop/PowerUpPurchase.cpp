/*
 * Shows one power-up for sale and passes a tap on to the shared BuyPowerUps component. OnEnable
 * derives the item number and finds that component, then Setup repaints the card from the record.
 * The card never changes coins or items: BuyPowerUp only asks for the confirmation, and after a
 * purchase BuyPowerUps calls Recheck on its cards.
 */
#include "shop/PowerUpPurchase.h"

#include <string>

#include "data/GameData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "shop/Purchase.h"

namespace fq {

FQ_REGISTER_COMPONENT(PowerUpPurchase);

namespace {

/// The buy button's label: its first text child.
Text* LabelOf(Button* button) {
    return button ? button->gameObject().GetComponentInChildren<Text>(true) : nullptr;
}

void SetOverride(Button* button, const std::shared_ptr<Sprite>& sprite) {
    if (!button) return;
    if (Image* image = button->gameObject().GetComponent<Image>()) image->overrideSprite = sprite;
}

} // namespace

void PowerUpPurchase::Describe(Describer& d) {
    d.Field("itemType", itemType);
    d.Field("btn_card", btn_card);
    d.Field("btn_BuyButton", btn_BuyButton);
    d.Field("txt_PowerUpName", txt_PowerUpName);
    d.Field("txt_PowerUpCost", txt_PowerUpCost);
    d.Field("PowerUpName", PowerUpName);
    d.Field("PowerUpDescription", PowerUpDescription);
    d.Field("PowerUpCost", PowerUpCost, AtLeast(0));
    d.Field("Available", Available);
    d.ReadOnly("buyPowerUps", buyPowerUps);
    d.ReadOnly("EnumValue", EnumValue);
    d.ReadOnly("singleUse", singleUse);
    d.Call("Setup", &PowerUpPurchase::Setup);
    d.Call("BuyPowerUp", &PowerUpPurchase::BuyPowerUp);
    d.Call("Recheck", &PowerUpPurchase::Recheck);
}

void PowerUpPurchase::OnEnable() {
    // Must be set before Setup runs, because Setup looks the item up by this number; a card for
    // Magnet10 gets 6.
    EnumValue = static_cast<std::int32_t>(itemType);
    // Searched for only while the reference is empty, so later enables reuse the component already
    // found.
    if (!buyPowerUps) buyPowerUps = Engine::Instance().FindObjectOfType<BuyPowerUps>(true);
    if (!m_checked) {
        m_checked = true;
        if (!BuyPowerUps::Find(EnumValue))
            Log::Error("Shop check: the card " + gameObject().name + " sells item " + std::to_string(EnumValue) +
                       ", which is no coin item");
        if (!buyPowerUps) Log::Error("Shop check: the card " + gameObject().name + " finds no BuyPowerUps; it cannot be bought");
    }
    Setup();
}

// Rebuilds the look from the current record, so it can be called at any time and as often as
// needed. Find is asked beside OnSale because OnSale is also false for a value without an item;
// such a card must not read "Bought". Items without sold marks, such as the lives, never become
// singleUse.
void PowerUpPurchase::Setup() {
    const GameData* g = Purchase::Record();
    if (!g) return;
    // Sold covers the item's own mark and, for the bag of bones, infinite bones owned.
    singleUse = BuyPowerUps::Find(EnumValue) && !BuyPowerUps::OnSale(*g, EnumValue);
    Button* buy = btn_BuyButton.Get();
    // Both the card and its buy button are locked, since either one left active would still invite
    // a tap on a sold item.
    if (singleUse) {
        SetOverride(buy, nullptr);
        if (buy) buy->interactable = false;
        if (Button* card = btn_card.Get()) card->interactable = false;
        if (Text* t = txt_PowerUpCost.Get()) t->text = "";
        if (Text* t = LabelOf(buy)) t->text = "Bought";
    } else {
        // Too few coins only remove the Available look, as with 99 coins at a price of 100. The
        // button stays active on purpose of the flow: a tap still opens the confirmation, and
        // confirming there shows the coin panel.
        if (g->coins < PowerUpCost) {
            SetOverride(buy, nullptr);
        } else {
            SetOverride(buy, Available);
            if (Text* t = LabelOf(buy)) t->text = "Buy";
        }
        // A card that once read "Bought" (another save file was read) is for sale again.
        if (buy) buy->interactable = true;
        if (Button* card = btn_card.Get()) card->interactable = true;
        if (Text* t = txt_PowerUpCost.Get()) t->text = "Cost: " + std::to_string(PowerUpCost);
    }
    if (Text* t = txt_PowerUpName.Get()) t->text = PowerUpName;
}

// The first Setup brings singleUse up to date, so an item sold since the last repaint is not
// offered. LoadPurchase merely opens the confirmation; the coins are taken later, in
// BuyPowerUps::BuyPowerUp.
void PowerUpPurchase::BuyPowerUp() {
    Setup();
    if (!singleUse && buyPowerUps) buyPowerUps->LoadPurchase(EnumValue);
    Setup();
}

// Reached through BuyPowerUps::RecheckCards, also for cards that were not bought: buying infinite
// bones turns the ten-bones card to "Bought" as well.
void PowerUpPurchase::Recheck() { Setup(); }

} // namespace fq
