// The extra life; shows its label, then removes itself.
#pragma once
#include "objects/StockPickup.h"

namespace fq {

class Life : public StockPickup {
public:
    /// The visible heart icon.
    Ref<GameObject> life;

    void Describe(Describer& d) override;

protected:
    void AddToStock() override;
    const Ref<GameObject>& Icon() const override { return life; }
};

} // namespace fq
