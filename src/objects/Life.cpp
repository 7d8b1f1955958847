// The extra-life pickup: lives, but no level total.
#include "objects/Life.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(Life);

void Life::Describe(Describer& d) { DescribeWithIcon(d, "life", life); }

void Life::AddToStock() {
    if (DataCtrl* store = DataCtrl::Instance())
        store->gameData().lives = AddCapped(store->gameData().lives, amountToIncrease);
}

} // namespace fq
