/*
 * Picks a random pickup by adding up the chances in list order until the sum reaches the draw.
 */
#include "data/LootTable.h"

#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_ASSET(LootTable);

std::shared_ptr<Asset> LootTable::PickFor(int draw) const {
    // Wide enough that summing 32-bit chances does not overflow.
    long long sum = 0;
    for (const Loot& loot : loots) {
        sum += loot.lootChance;
        if (sum >= draw) return loot.thisLoot;
    }
    return nullptr;
}

std::shared_ptr<Asset> LootTable::LootPowerUp() const { return PickFor(Random::Range(0, 100)); }

} // namespace fq
