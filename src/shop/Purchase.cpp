/*
 * Changes the live record for the shop: a cost check, then the caller's grant, then the coins,
 * then one save. Buy and Give both fetch the record through Record and end in DataCtrl::Save, so a
 * grant just edits the record it is handed and leaves the saving to them. Refreshing the counters
 * and raising the signal are separate steps for the caller.
 */
#include "shop/Purchase.h"

#include <limits>

#include "data/CountersPanel.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace fq {

GameData* Purchase::Record() {
    DataCtrl* store = DataCtrl::Instance();
    return store ? &store->gameData() : nullptr;
}

bool Purchase::Buy(std::int32_t cost, const std::function<bool(GameData&)>& grant) {
    GameData* g = Record();
    if (!g) {
        Log::Warning("Shop: there is no save store; nothing can be bought");
        return false;
    }
    // A negative cost is refused because subtracting it would add coins. Owning exactly the cost
    // is enough: 50 coins buy a 50-coin item and leave 0.
    if (cost < 0 || g->coins < cost) return false;
    // The grant may still refuse (sold out); only then are the coins taken, in the same record.
    if (grant && !grant(*g)) return false;
    g->coins -= cost;
    DataCtrl::Instance()->Save();
    return true;
}

bool Purchase::Give(const std::function<bool(GameData&)>& grant) {
    GameData* g = Record();
    if (!g || (grant && !grant(*g))) return false;
    DataCtrl::Instance()->Save();
    return true;
}

void Purchase::RefreshCounters() {
    for (CountersPanel* panel : Engine::Instance().FindObjectsOfType<CountersPanel>()) panel->UpdateText();
}

void Purchase::Raise(const std::shared_ptr<GameSignal>& signal) {
    if (signal) signal->Raise();
}

void Purchase::PlaySound(const Component& near, const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    for (GameObject* go = &near.gameObject(); go; go = go->parent())
        if (AudioSource* source = go->GetComponent<AudioSource>()) {
            source->PlayOneShot(clip);
            return;
        }
}

std::int32_t Purchase::Add(std::int32_t value, std::int32_t amount) {
    // The sum is made in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 1 becomes
    // 2147483648 and is cut back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

} // namespace fq
