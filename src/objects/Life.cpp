// The extra-life pickup.
#include "objects/Life.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(Life);

void Life::Describe(Describer& d) {
    PowerUp::Describe(d);
    d.Field("amountToIncrease", amountToIncrease);
    d.Field("life", life);
    d.Field("Text", Text);
}

void Life::OnStart() { Col = gameObject().GetComponent<Collider2D>(); }

void Life::OnTriggerBegin(Collider2D& other) {
    if (!ClaimOnce(other, Col)) return;
    if (DataCtrl* store = DataCtrl::Instance()) store->gameData().lives += amountToIncrease;
    if (GFXCtrl::instance) GFXCtrl::instance->ShowBulletSparkle(transform().position());
    if (AudioCtrl::instance) AudioCtrl::instance->KeyFound(other.gameObject().transform().position());
    RaiseSignal();
    ShowLabelAndLeave(life, Text, k_LabelSeconds, k_RemoveSeconds);
}

} // namespace fq
