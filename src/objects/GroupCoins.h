// A group of coins around a trigger: the coins it sees become its members, and when the last
// member is collected the group creates a reward picked from its loot table.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace fq {

class LootTable;

class GroupCoins : public Component {
public:
    Ref<GameObject> lootSpawn;
    std::vector<Ref<GameObject>> coins;
    std::shared_ptr<LootTable> loot;

    void Describe(Describer& d) override;
    void OnTriggerStay(Collider2D& other) override;

    /// Called by a collected member coin.
    void UpdateCoins(Ref<GameObject> Coin);
    /// Starts the reward routine (for scene events).
    void MakeLoot();

private:
    Routine SpawnDelay();
    /// Drops coins that are gone or on their way out, so they neither fail every step nor hold
    /// the reward back.
    void DropRemovedCoins();
    bool m_rewardStarted = false;
};

} // namespace fq
