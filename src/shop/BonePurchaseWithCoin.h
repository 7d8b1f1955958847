// A one-tap button that buys a bag of bones for coins; grey while the coins do not suffice or
// once bones are unlimited.
#pragma once
#include <cstdint>

#include "shop/CoinPurchaseButton.h"

namespace fq {

class BonePurchaseWithCoin : public CoinPurchaseButton {
public:
    std::int32_t BonesToAdd = 10;

    void Describe(Describer& d) override;

    /// Buys the bones; nothing when the coins do not suffice or bones are unlimited.
    void PurchaseBones();

protected:
    bool CanBuy() const override;
};

} // namespace fq
