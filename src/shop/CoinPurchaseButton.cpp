/*
 * Keeps a coin button's state in step with the player's coins by asking the derived class's CanBuy
 * every frame. OnStart fetches the button that OnFrame needs; the derived class makes the purchase
 * and then calls RaiseSignals.
 */
#include "shop/CoinPurchaseButton.h"

#include <string>

#include "data/GameSignal.h"
#include "platform/core/GameObject.h"
#include "shop/Purchase.h"

namespace fq {

void CoinPurchaseButton::Describe(Describer& d) {
    PowerUp::Describe(d);
    d.Field("coinSignal", coinSignal);
    d.Field("Background", Background);
    d.Field("purchaseItem", purchaseItem);
    d.Field("Coin", Coin);
    d.Field("PurchaseValue", PurchaseValue);
    d.Field("purchaseCost", purchaseCost, AtLeast(0));
}

void CoinPurchaseButton::OnStart() { m_button = GetComponent<Button>(); }

// Polling means that no purchase or reward has to notify the button. Without a Button on the
// object neither the tint nor the label is updated.
void CoinPurchaseButton::OnFrame() {
    Button* b = m_button.Get();
    if (!b) return;
    const bool can = CanBuy();
    b->interactable = can;
    // Tint also writes the price label, so a button that is never tinted keeps whatever text its
    // label already has.
    if (!NeverTinted()) Tint(can);
}

void CoinPurchaseButton::Tint(bool normal) {
    // The grey state lowers alpha along with the colours, to 128/255 or about 0.5, so the parts
    // also turn half transparent.
    const Color colour = normal ? Color{1, 1, 1, 1}
                                : Color{k_DisabledChannel, k_DisabledChannel, k_DisabledChannel, k_DisabledChannel};
    for (const Ref<Image>* part : {&Background, &purchaseItem, &Coin})
        if (Image* image = part->Get()) image->color = colour;
    if (Text* t = PurchaseValue.Get()) {
        t->color = colour;
        t->text = "x" + std::to_string(purchaseCost);
    }
}

void CoinPurchaseButton::RaiseSignals() {
    RaiseSignal();
    Purchase::Raise(coinSignal);
    Purchase::RefreshCounters();
}

} // namespace fq
