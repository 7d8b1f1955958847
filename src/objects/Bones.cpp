// The bone bag pickup.
#include "objects/Bones.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(Bones);

void Bones::Describe(Describer& d) {
    PowerUp::Describe(d);
    d.Field("amountToIncrease", amountToIncrease);
    d.Field("Bone", Bone);
    d.Field("Text", Text);
}

void Bones::OnStart() { Col = gameObject().GetComponent<Collider2D>(); }

void Bones::OnTriggerBegin(Collider2D& other) {
    if (!ClaimOnce(other, Col)) return;
    DataCtrl* store = DataCtrl::Instance();
    // With unlimited bones the bag gives nothing but still shows and sounds.
    if (store && !store->gameData().UnlimitedBones) {
        store->gameData().bones += amountToIncrease;
        if (LevelState* level = LevelState::Current()) level->bonesCollectedOnLevel += amountToIncrease;
    }
    if (GFXCtrl::instance) GFXCtrl::instance->ShowBulletSparkle(transform().position());
    if (AudioCtrl::instance) AudioCtrl::instance->KeyFound(other.gameObject().transform().position());
    RaiseSignal();
    ShowLabelAndLeave(Bone, Text, k_LabelSeconds, k_RemoveSeconds);
}

} // namespace fq
