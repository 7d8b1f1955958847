// The bone bag pickup.
#include "objects/Bones.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/LevelState.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(Bones);

void Bones::Describe(Describer& d) { DescribeWithIcon(d, "Bone", Bone); }

void Bones::AddToStock() {
    DataCtrl* store = DataCtrl::Instance();
    // With unlimited bones the bag gives nothing but still shows and sounds.
    if (!store || store->gameData().UnlimitedBones) return;
    store->gameData().bones = AddCapped(store->gameData().bones, amountToIncrease);
    if (LevelState* level = LevelState::Current())
        level->bonesCollectedOnLevel = AddCapped(level->bonesCollectedOnLevel, amountToIncrease);
}

} // namespace fq
