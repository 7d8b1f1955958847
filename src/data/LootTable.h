// A weighted table of pickup templates: one pick yields a template or nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Asset.h"

namespace fq {

struct Loot {
    /// The pickup template this entry yields.
    std::shared_ptr<Asset> thisLoot;
    /// Its chance in percent.
    std::int32_t lootChance = 0;
    void Describe(Describer& d) {
        d.Field("thisLoot", thisLoot);
        d.Field("lootChance", lootChance, Range(0, 100));
    }
};

class LootTable : public Asset {
public:
    std::vector<Loot> loots;
    void Describe(Describer& d) override { d.Field("loots", loots); }

    /// Draws p from 0..99 and returns the first entry whose running sum of chances is at least p,
    /// or nothing when the sum stays below p (an empty table yields nothing).
    std::shared_ptr<Asset> LootPowerUp() const;
    /// The same walk for a given draw (0..99), so the boundaries can be checked.
    std::shared_ptr<Asset> PickFor(int draw) const;
};

} // namespace fq
