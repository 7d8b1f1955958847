// The bone bag pickup.
#include "objects/Bones.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/LevelState.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerCtrl.h"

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

void Bones::GiveToPlayer(GameObject& player) {
    // The dog also arms itself when its contact callback sees the bag first; which of the two
    // callbacks runs first depends on the physics world's history (a level played before).
    if (PlayerCtrl* dog = player.GetComponent<PlayerCtrl>()) dog->canFire = true;
}

} // namespace fq
