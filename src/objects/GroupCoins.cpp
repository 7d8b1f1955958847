// A group of coins and its reward.
#include "objects/GroupCoins.h"

#include <algorithm>

#include "data/LootTable.h"
#include "objects/CoinCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Ties the coins in its list to one reward. While a Coin collider stays in the trigger, the listed
// coins are switched to the Group effect and pointed back at this group. A collected coin reports
// through UpdateCoins, which takes it off the list; once the list is empty, MakeLoot starts the
// routine that creates the reward half a second later.
FQ_REGISTER_COMPONENT(GroupCoins);

void GroupCoins::Describe(Describer& d) {
    d.Field("lootSpawn", lootSpawn);
    d.Field("coins", coins);
    d.Field("loot", loot);
    d.Call("UpdateCoins", &GroupCoins::UpdateCoins);
    d.Call("MakeLoot", &GroupCoins::MakeLoot);
}

void GroupCoins::DropRemovedCoins() {
    std::erase_if(coins, [](const Ref<GameObject>& c) { return !c || c->IsDestroyRequested(); });
}

void GroupCoins::OnTriggerStay(Collider2D& other) {
    if (!other.gameObject().CompareTag("Coin")) return;
    // Must come before the loop, which dereferences each entry without a null check.
    DropRemovedCoins();
    for (const Ref<GameObject>& c : coins) {
        CoinCtrl* coin = c->GetComponent<CoinCtrl>();
        if (!coin) continue;
        coin->coinFX = CoinCtrl::CoinFX::Group;
        coin->groupCoins = this;
    }
}

void GroupCoins::UpdateCoins(Ref<GameObject> Coin) {
    // Removes the reporting coin by identity, whether or not its destruction has been requested
    // yet.
    std::erase_if(coins, [&](const Ref<GameObject>& c) { return c.Get() == Coin.Get(); });
    DropRemovedCoins();
    // One reward per group, when no live member is left.
    if (coins.empty() && !m_rewardStarted) MakeLoot();
}

void GroupCoins::MakeLoot() {
    // Set before the routine waits, so a further UpdateCoins call in that half second starts no
    // second reward.
    m_rewardStarted = true;
    StartRoutine(SpawnDelay());
}

Routine GroupCoins::SpawnDelay() {
    co_await Seconds(0.5);
    if (!loot) co_return;
    std::shared_ptr<Template> reward = std::dynamic_pointer_cast<Template>(loot->LootPowerUp());
    if (!reward) co_return;
    const Vector3 pos = lootSpawn ? lootSpawn->transform().position() : transform().position();
    if (GFXCtrl::instance && GFXCtrl::instance->gfx.gfx_bullet_pickup)
        Instantiate(GFXCtrl::instance->gfx.gfx_bullet_pickup, pos);
    Instantiate(reward, pos);
}

} // namespace fq
