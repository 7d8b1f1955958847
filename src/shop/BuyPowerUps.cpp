/*
 * Sells the shop's coin items in two steps: LoadPurchase remembers the chosen item and its card
 * and opens the confirmation, then BuyPowerUp spends the coins and applies the item. The static
 * functions Find, OnSale and Grant hold the rules and work on a record passed to them, so cards
 * can ask them without a panel. An item's value ties everything together: it indexes the card list
 * and picks the table row. The price comes from the card, while the sold marks and the reported
 * event come from the table.
 */
#include "shop/BuyPowerUps.h"

#include <array>
#include <string>

#include "analytics/Analytics.h"
#include "data/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "shop/PowerUpPurchase.h"
#include "shop/Purchase.h"
#include "shop/ShopCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(BuyPowerUps);

namespace {

using Type = BuyPowerUps::ItemType;

// The table is built on the first call and lives until the program ends, so the row pointers that
// Find hands out stay valid. The numbers here are only what analytics reports; the amounts
// actually given stand in the switch of Grant, so a change to one needs the same change in the
// other.
const std::array<BuyPowerUps::Item, 6>& Items() {
    static const std::array<BuyPowerUps::Item, 6> items{{
        {Type::Bones10, "Bones10", {}, "Bones", 10, ""},
        {Type::InfiniteBones, "InfiniteBones", {1, 0}, "Bones", 999, "Buy Infinite Bones"},
        {Type::Life1, "Life1", {}, "Life", 1, "Buy 1 Life"},
        {Type::Life2, "Life2", {}, "Life", 2, "Buy 2 Life"},
        {Type::Magnet5, "Magnet5", {5}, "Magnet", 5, "Buy 5 extra magnet seconds"},
        {Type::Magnet10, "Magnet10", {6}, "Magnet", 10, "Buy 10 extra magnet seconds"},
    }};
    return items;
}

// An entry outside the record reads as not sold. OnSale therefore tests the length itself before
// it relies on this for a once-only item.
bool Sold(const GameData& g, int entry) {
    return entry >= 0 && entry < static_cast<int>(g.powerupSold.size()) && g.powerupSold[static_cast<std::size_t>(entry)];
}

void Show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* go = panel.Get()) go->SetActive(shown);
}

} // namespace

// Searches by type because a row's position is not its value: Magnet5 has value 5 but sits in row
// 4, as value 4 has no row and yields nullptr.
const BuyPowerUps::Item* BuyPowerUps::Find(int itemValue) {
    for (const Item& item : Items())
        if (static_cast<int>(item.type) == itemValue) return &item;
    return nullptr;
}

// Every entry the item would mark must exist and be unset. With a `powerupSold` of six entries,
// Magnet10 needs entry 6, and 6 >= 6 takes it off sale. Life1 and Life2 have no entries and pass
// straight through, so they can be bought repeatedly.
bool BuyPowerUps::OnSale(const GameData& g, int itemValue) {
    const Item* item = Find(itemValue);
    if (!item) return false;
    for (int entry : item->soldEntries) {
        // A record too short to hold the sold mark could sell a once-only item again and again.
        if (entry >= static_cast<int>(g.powerupSold.size())) return false;
        if (Sold(g, entry)) return false;
    }
    // The bag of bones lists no sold entries, so the loop above never tests it. Its own entry 0 is
    // set when infinite bones are bought, whose row marks both 1 and 0; either that mark or the
    // UnlimitedBones flag ends its sale.
    if (item->type == Type::Bones10) return !Sold(g, itemValue) && !g.UnlimitedBones;
    if (item->type == Type::InfiniteBones) return !g.UnlimitedBones;
    return true;
}

// The OnSale test comes first because the rest depends on it: it proves that Find returns a row
// and that each sold entry lies inside `powerupSold`, so the unchecked indexing at the end stays
// in range. Nothing in the record is touched before it passes.
bool BuyPowerUps::Grant(GameData& g, int itemValue) {
    if (!OnSale(g, itemValue)) return false;
    const Item& item = *Find(itemValue);
    switch (item.type) {
    case Type::Bones10: g.bones = Purchase::Add(g.bones, 10); break;
    case Type::InfiniteBones:
        g.bones = 999;
        g.UnlimitedBones = true;
        break;
    case Type::Life1: g.lives = Purchase::Add(g.lives, 1); break;
    case Type::Life2: g.lives = Purchase::Add(g.lives, 2); break;
    // The two magnet items carry separate sold marks, so both can be owned; together they raise
    // magnetTime by 5 + 10 = 15.
    case Type::Magnet5: g.magnetTime += 5; break;
    case Type::Magnet10: g.magnetTime += 10; break;
    case Type::Unused: return false;
    }
    // The sold marks go into the same record, so the save that takes the coins also keeps them.
    for (int entry : item.soldEntries) g.powerupSold[static_cast<std::size_t>(entry)] = true;
    return true;
}

void BuyPowerUps::Describe(Describer& d) {
    d.Field("itemType", itemType);
    d.Field("selectButton", selectButton);
    d.Field("selectButtonText", selectButtonText);
    d.Field("BuyBackground", BuyBackground);
    d.Field("PurchasePanel", PurchasePanel);
    d.Field("CoinPurchasePanel", CoinPurchasePanel);
    d.Field("PurchaseTitle", PurchaseTitle);
    d.Field("PurchaseDescription", PurchaseDescription);
    d.ReadOnly("powerUpPurchase", powerUpPurchase);
    d.ReadOnly("PurchaseItemNum", PurchaseItemNum);
    d.ReadOnly("confirmOpen", m_confirmOpen);
    d.Call("LoadPurchase", &BuyPowerUps::LoadPurchase);
    d.Call("BuyPowerUp", &BuyPowerUps::BuyPowerUp);
    d.Call("CancelBuy", &BuyPowerUps::CancelBuy);
    d.Call("CancelCoin", &BuyPowerUps::CancelCoin);
}

// Reports wiring mistakes at creation but disables nothing; LoadPurchase looks the card up again
// for itself. Because the list is indexed by item value, it needs seven entries to reach Magnet10
// at 6, with entry 4 free to stay empty.
void BuyPowerUps::OnCreate() {
    for (const Item& item : Items()) {
        const PowerUpPurchase* card = CardOf(static_cast<int>(item.type));
        if (!card)
            Log::Error(std::string("Shop check: BuyPowerUps.selectButton has no card for ") + item.name +
                       "; that item cannot be bought");
        else if (card->itemType != item.type)
            Log::Error(std::string("Shop check: the card at BuyPowerUps.selectButton entry of ") + item.name + " sells " +
                       EnumName(card->itemType));
    }
    if (!PurchasePanel) Log::Error("Shop check: BuyPowerUps has no PurchasePanel; no item can be confirmed");
}

// Gives nullptr for an index outside the list, an empty entry, or a button whose object carries no
// PowerUpPurchase, so callers need only one test.
PowerUpPurchase* BuyPowerUps::CardOf(int itemValue) const {
    if (itemValue < 0 || itemValue >= static_cast<int>(selectButton.size())) return nullptr;
    const Button* button = selectButton[static_cast<std::size_t>(itemValue)].Get();
    return button ? button->gameObject().GetComponent<PowerUpPurchase>() : nullptr;
}

// Goes over the whole list rather than the bought item alone, since one purchase lowers the coins
// for every card and infinite bones also close the bag of bones. Entries without a card are
// skipped.
void BuyPowerUps::RecheckCards() {
    for (int value = 0; value < static_cast<int>(selectButton.size()); ++value)
        if (PowerUpPurchase* card = CardOf(value)) card->Recheck();
}

void BuyPowerUps::LoadPurchase(int EnumValue) {
    if (!Find(EnumValue)) {
        Log::Warning("BuyPowerUps.LoadPurchase: there is no coin item " + std::to_string(EnumValue));
        return;
    }
    PowerUpPurchase* card = CardOf(EnumValue);
    if (!card) {
        Log::Error("Shop check: BuyPowerUps.selectButton has no card for item " + std::to_string(EnumValue));
        return;
    }
    // An item already sold leaves the panel as it was. Without a record the panel still opens, and
    // BuyPowerUp closes it again without buying.
    if (const GameData* g = Purchase::Record(); g && !OnSale(*g, EnumValue)) return;
    // These members are what BuyPowerUp acts on later, so they are set only after the item and its
    // card have been found. Opening another item simply replaces them.
    PurchaseItemNum = EnumValue;
    itemType = static_cast<ItemType>(EnumValue);
    powerUpPurchase = card;
    if (Text* t = PurchaseTitle.Get()) t->text = "Cost: " + std::to_string(card->PowerUpCost);
    if (Text* t = PurchaseDescription.Get()) t->text = card->PowerUpDescription;
    Show(CoinPurchasePanel, false);
    Show(PurchasePanel, true);
    m_confirmOpen = true;
}

void BuyPowerUps::BuyPowerUp() {
    // A second tap (or a tap that reaches the button after the panel closed) buys nothing.
    if (!m_confirmOpen) return;
    // Cleared before any outcome is known, so a refusal uses up the confirmation too: after
    // running short of coins the player must tap the card again.
    m_confirmOpen = false;
    const PowerUpPurchase* card = powerUpPurchase.Get();
    const Item* item = Find(PurchaseItemNum);
    GameData* g = Purchase::Record();
    if (!card || !item || !g) {
        Show(PurchasePanel, false);
        return;
    }
    // The record may have changed since the panel opened, so the sale is tested again; the cards
    // are repainted to show the new state.
    if (!OnSale(*g, PurchaseItemNum)) {
        Show(PurchasePanel, false);
        RecheckCards();
        return;
    }
    // Tested ahead of Spend so that a lack of coins leads to its own panel and sound instead of a
    // silent close. Coins equal to the price are enough: at a price of 50, 49 is refused and 50
    // goes on.
    if (g->coins < card->PowerUpCost) {
        Show(CoinPurchasePanel, true);
        Show(PurchasePanel, false);
        ShopCtrl::PlayDenied();
        return;
    }
    // Copied so that the lambda carries the number itself and does not depend on this component.
    const int value = PurchaseItemNum;
    if (!ShopCtrl::Spend(card->PowerUpCost, [value](GameData& d) { return Grant(d, value); })) {
        Show(PurchasePanel, false);
        return;
    }
    // From here on the purchase has succeeded; log, sound and analytics come after Spend so that a
    // failed attempt is never reported as a sale.
    if (*item->logLine) Log::Info(item->logLine);
    Show(PurchasePanel, false);
    RecheckCards();
    ShopCtrl::PlayPurchased();
    Analytics::LogEvent("Purchases", item->eventParameter, item->eventValue);
}

// Clearing the flag makes a late tap on the buy button do nothing, even though the chosen item is
// still remembered.
void BuyPowerUps::CancelBuy() {
    m_confirmOpen = false;
    Show(PurchasePanel, false);
}

void BuyPowerUps::CancelCoin() { Show(CoinPurchasePanel, false); }

} // namespace fq
