// A one-tap button that buys lives for coins: on the shop, on the world map's extra-life panel
// (with its free close), and in a level's lives panel, where the bought life restarts the level.
#pragma once
#include <cstdint>

#include "shop/CoinPurchaseButton.h"

namespace fq {

class LifePurchaseWithCoin : public CoinPurchaseButton {
public:
    std::int32_t LivesToAdd = 1;
    /// When true, the button is never tinted.
    bool singleButton = false;
    /// The panel closed by PurchaseLifeStart and CancelExtraLife.
    Ref<GameObject> panelLife;
    Ref<Text> Lives;
    Ref<Text> Coins;

    void Describe(Describer& d) override;
    void OnEnable() override;

    /// Buys the lives; nothing when the coins do not suffice.
    void PurchaseLife();
    /// Buys the lives and puts the player back into the level (only inside a level).
    void PurchaseLifeWithRestart();
    /// Buys the lives, shows the counters and closes `panelLife`.
    void PurchaseLifeStart();
    /// The extra-life panel's free way back: the lives without coins, saved; closes `panelLife`.
    void CancelExtraLife();
    /// "Lives: " and "Coins: " with the record's numbers.
    void UpdateLife();

protected:
    bool CanBuy() const override;
    bool NeverTinted() const override { return singleButton; }

private:
    bool Buy();
};

} // namespace fq
