#include "shop/BonePurchaseWithCoin.h"

#include "data/GameData.h"
#include "platform/core/TypeRegistry.h"
#include "shop/Purchase.h"
#include "shop/ShopCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(BonePurchaseWithCoin);

void BonePurchaseWithCoin::Describe(Describer& d) {
    CoinPurchaseButton::Describe(d);
    d.Field("BonesToAdd", BonesToAdd, AtLeast(0));
    d.Call("PurchaseBones", &BonePurchaseWithCoin::PurchaseBones);
}

bool BonePurchaseWithCoin::CanBuy() const {
    const GameData* g = Purchase::Record();
    return g && !g->UnlimitedBones && g->coins >= purchaseCost;
}

void BonePurchaseWithCoin::PurchaseBones() {
    // With unlimited bones the button is grey; a tap that still arrives (a script, a stale
    // frame) would take coins for nothing, so it buys nothing.
    const std::int32_t bones = BonesToAdd;
    if (!ShopCtrl::Spend(purchaseCost, [bones](GameData& g) {
            if (g.UnlimitedBones) return false;
            g.bones = Purchase::Add(g.bones, bones);
            return true;
        }))
        return;
    ShopCtrl::PlayPurchased();
    RaiseSignals();
}

} // namespace fq
