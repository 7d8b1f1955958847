// The shared flow of the pickups that add to the player's stock.
#include "objects/StockPickup.h"

#include "data/GameData.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"

namespace fq {

void StockPickup::DescribeWithIcon(Describer& d, const char* iconField, Ref<GameObject>& icon) {
    PowerUp::Describe(d);
    d.Field("amountToIncrease", amountToIncrease, Range(1, GameData::k_MaxCount));
    d.Field(iconField, icon);
    d.Field("Text", Text);
}

// The collider found here is the one OnTriggerBegin hands to ClaimOnce, so the lookup has to come
// before the first contact.
void StockPickup::OnStart() { Col = gameObject().GetComponent<Collider2D>(); }

void StockPickup::OnTriggerBegin(Collider2D& other) {
    // The claim gates everything below: when it is refused, nothing is added, shown or signalled.
    // The payment comes before the effects, and a scene without GFXCtrl or AudioCtrl still pays
    // out.
    if (!ClaimOnce(other, Col)) return;
    AddToStock();
    GiveToPlayer(other.gameObject());
    if (GFXCtrl::instance) GFXCtrl::instance->ShowBulletSparkle(transform().position());
    if (AudioCtrl::instance) AudioCtrl::instance->KeyFound(other.gameObject().transform().position());
    RaiseSignal();
    ShowLabelAndLeave(Icon(), Text);
}

} // namespace fq
