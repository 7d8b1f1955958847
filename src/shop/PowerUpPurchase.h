// One item card of the power-up section: its name, its price (or nothing once sold) and a buy
// button that reads "Buy" or "Bought". Tapping it opens the confirmation of BuyPowerUps.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"
#include "shop/BuyPowerUps.h"

namespace fq {

class PowerUpPurchase : public Component {
public:
    BuyPowerUps::ItemType itemType = BuyPowerUps::ItemType::Bones10;
    Ref<Button> btn_card;
    Ref<Button> btn_BuyButton;
    Ref<Text> txt_PowerUpName;
    Ref<Text> txt_PowerUpCost;
    std::string PowerUpName;
    std::string PowerUpDescription;
    std::int32_t PowerUpCost = 0;
    std::shared_ptr<Sprite> Available;
    Ref<BuyPowerUps> buyPowerUps;
    std::int32_t EnumValue = 0;
    /// True while the item is not for sale (sold, or bones after infinite bones); refreshed by Setup.
    bool singleUse = false;

    void Describe(Describer& d) override;
    void OnEnable() override;

    /// Repaints the card from the record.
    void Setup();
    /// The card's tap: opens the confirmation unless the item is sold.
    void BuyPowerUp();
    /// Same as Setup, after a purchase.
    void Recheck();

private:
    bool m_checked = false;   // the designer check ran
};

} // namespace fq
