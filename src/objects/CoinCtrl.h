// One coin: pays its value into the record and the run's count, sparkles, sounds, saves the
// record, and leaves by its effect; a coin touched by the magnet area flies to the player.
#pragma once
#include <cstdint>

#include "objects/PowerUp.h"
#include "platform/core/GameObject.h"

namespace fq {

class GroupCoins;

class CoinCtrl : public PowerUp {
public:
    enum class CoinFX : std::int32_t { Vanish = 0, Fly = 1, Group = 2 };

    bool autoCollect = false;
    CoinFX coinFX = CoinFX::Vanish;
    /// Flight step in units per frame, not scaled by the frame time.
    float speed = 0;
    /// On its way to the player; its frame hook runs only then.
    bool flyToPlayer = false;
    std::int32_t coinValue = 1;
    Ref<GameObject> player;
    Ref<GroupCoins> groupCoins;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerBegin(Collider2D& other) override;

private:
    void Collect();
};

} // namespace fq

FQ_ENUM_NAMES(fq::CoinCtrl::CoinFX, "Vanish", "Fly", "Group");
