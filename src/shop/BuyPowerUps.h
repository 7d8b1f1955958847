// The power-up section's confirmation: a card's tap opens it with the item's price and
// description; confirming takes the coins, grants the item, marks a once-only item sold, saves
// once and reports the purchase. One confirmation buys at most once.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

namespace fq {

struct GameData;
class PowerUpPurchase;

class BuyPowerUps : public Component {
public:
    /// The coin items; the value is also the index of the item's card in `selectButton` and of
    /// its entry in the record's `powerupSold`. Value 4 has no item.
    enum class ItemType : std::int32_t {
        Bones10 = 0,
        InfiniteBones = 1,
        Life1 = 2,
        Life2 = 3,
        Unused = 4,
        Magnet5 = 5,
        Magnet10 = 6,
    };

    /// What one item gives and which `powerupSold` entries it sets (none: it can be bought again).
    struct Item {
        ItemType type;
        const char* name;
        std::vector<int> soldEntries;
        /// The analytics parameter and value of its "Purchases" event.
        const char* eventParameter;
        std::int32_t eventValue;
        /// The information line of the purchase ("" for none).
        const char* logLine;
    };
    /// The six items; nullptr for a value without an item.
    static const Item* Find(int itemValue);
    /// True while the item can be bought: none of its sold entries is set, and (bones) infinite
    /// bones are not owned. False for a value without an item.
    static bool OnSale(const GameData& data, int itemValue);
    /// Applies the item's grant and sold marks to `data`; false (nothing changed) when it is not on sale.
    static bool Grant(GameData& data, int itemValue);

    ItemType itemType = ItemType::Bones10;
    std::vector<Ref<Button>> selectButton;
    std::vector<Ref<Text>> selectButtonText;
    std::shared_ptr<Sprite> BuyBackground;
    Ref<GameObject> PurchasePanel;
    Ref<GameObject> CoinPurchasePanel;
    Ref<Text> PurchaseTitle;
    Ref<Text> PurchaseDescription;

    void Describe(Describer& d) override;
    void OnCreate() override;

    /// Opens the confirmation for item `EnumValue` (its card must be `selectButton[EnumValue]`).
    void LoadPurchase(int EnumValue);
    /// The confirmation's buy button: acts once per opened confirmation, only while the item is
    /// on sale.
    void BuyPowerUp();
    void CancelBuy();
    void CancelCoin();

    /// The card of `selectButton[itemValue]`, or nullptr.
    PowerUpPurchase* CardOf(int itemValue) const;
    /// Repaints every card (prices, sold marks and affordability change with each purchase).
    void RecheckCards();

private:
    Ref<PowerUpPurchase> powerUpPurchase;
    std::int32_t PurchaseItemNum = 0;
    bool m_confirmOpen = false;   // LoadPurchase opened the panel and it has not bought yet
};

} // namespace fq

FQ_ENUM_NAMES(fq::BuyPowerUps::ItemType, "Bones10", "InfiniteBones", "Life1", "Life2", "Unused", "Magnet5", "Magnet10");
