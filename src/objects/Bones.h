// The bone bag: bones for throwing, unless bones are unlimited; shows its label, then removes itself.
#pragma once
#include "objects/StockPickup.h"

namespace fq {

class Bones : public StockPickup {
public:
    /// The visible bone icon.
    Ref<GameObject> Bone;

    void Describe(Describer& d) override;

protected:
    void AddToStock() override;
    /// Throwing: the bag lets the dog throw bones from now on.
    void GiveToPlayer(GameObject& player) override;
    const Ref<GameObject>& Icon() const override { return Bone; }
};

} // namespace fq
