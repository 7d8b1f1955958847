// A pickup that adds to the player's stock (the bone bag, the extra life): collected once by the
// player's body, it pays, sparkles, sounds, raises its signal, shows its label and leaves.
#pragma once
#include <cstdint>

#include "objects/PowerUp.h"
#include "platform/core/GameObject.h"

namespace fq {

class StockPickup : public PowerUp {
public:
    std::int32_t amountToIncrease = 1;
    /// The label shown after pickup, hidden until then.
    Ref<GameObject> Text;

    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;

protected:
    /// The fields in their designer order: the signal, the amount, the icon (named by the pickup), the label.
    void DescribeWithIcon(Describer& d, const char* iconField, Ref<GameObject>& icon);
    /// Adds `amountToIncrease` to the stock this pickup fills.
    virtual void AddToStock() = 0;
    /// What the pickup gives the dog itself, beside the stock (`player`: the object of the body
    /// that claimed it). Done here, as the pickup is claimed: the dog's own contact callback
    /// may come after the claim has switched this collider off, and then never sees it.
    virtual void GiveToPlayer(GameObject& /*player*/) {}
    /// The visible icon, hidden on pickup.
    virtual const Ref<GameObject>& Icon() const = 0;

private:
    Ref<Collider2D> Col;
};

} // namespace fq
