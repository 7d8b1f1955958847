// The shop's dog page: buy a locked dog (picking one happens on the level panel's dog panel).
#pragma once
#include "shop/CharacterPurchasePanel.h"

namespace fq {

class SelectCharacterShop : public CharacterPurchasePanel {
public:
    Ref<GameObject> CoinPurchasePanel;

    void Describe(Describer& d) override;
    void OnCreate() override;
    /// Every showing paints the buttons afresh: "Bought" or "BUY".
    void OnEnable() override;

    void CancelCoin();

protected:
    void ShowShortOfCoins() override;
    void AfterPurchase(int characterNumber) override;

private:
    void CheckAllChars();
};

} // namespace fq
