// What the one-tap coin buttons share (a life, or a bag of bones, for coins): the button on
// the same object, the parts that are tinted grey while the player cannot buy, and the label
// "x" and the price.
#pragma once
#include <cstdint>
#include <memory>

#include "objects/PowerUp.h"
#include "platform/core/Ref.h"
#include "platform/ui/Widgets.h"

namespace fq {

class GameSignal;

class CoinPurchaseButton : public PowerUp {
public:
    /// The colour of every tinted part while the button cannot be used: all four 8-bit channels 128.
    static constexpr float k_DisabledChannel = 128.0f / 255.0f;

    std::shared_ptr<GameSignal> coinSignal;
    Ref<Image> Background;
    Ref<Image> purchaseItem;
    Ref<Image> Coin;
    Ref<Text> PurchaseValue;
    std::int32_t purchaseCost = 0;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;

    /// The button on the same object, taken when the component first runs.
    Button* button() const { return m_button.Get(); }

protected:
    /// True while the button can buy.
    virtual bool CanBuy() const = 0;
    /// True when the button keeps its colours whatever the coins.
    virtual bool NeverTinted() const { return false; }
    /// Raises the pickup signal and the coin signal, so that counters refresh.
    void RaiseSignals();

private:
    void Tint(bool normal);

    Ref<Button> m_button;
};

} // namespace fq
