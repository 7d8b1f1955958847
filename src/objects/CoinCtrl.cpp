// One coin: collection, its leaving effect and the flight to the player.
#include "objects/CoinCtrl.h"

#include <cmath>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "objects/GroupCoins.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(CoinCtrl);

void CoinCtrl::Describe(Describer& d) {
    PowerUp::Describe(d);
    d.Field("autoCollect", autoCollect);
    d.Field("coinFX", coinFX);
    d.Field("speed", speed, AtLeast(0));
    // Its own state (the start clears it): set from outside, the flight would not run.
    d.ReadOnly("flyToPlayer", flyToPlayer);
    d.Field("coinValue", coinValue, Range(1, GameData::k_MaxCount));
    d.Field("player", player);
    d.Field("groupCoins", groupCoins);
}

void CoinCtrl::OnStart() {
    flyToPlayer = false;
    if (LevelState* level = LevelState::Current()) player = level->player;
    if (autoCollect && coinFX == CoinFX::Fly) flyToPlayer = true;
    // A coin that waits (nearly all of them) has nothing to do in a frame.
    SetFrameHookActive(flyToPlayer);
}

void CoinCtrl::OnFrame() {
    if (!flyToPlayer) return;
    if (LevelState* level = LevelState::Current()) player = level->player;
    if (!player) return;
    const Vector3 from = transform().position();
    const Vector3 to = player->transform().position();
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (dist <= speed || dist <= 0) {
        transform().SetPosition(to);
        return;
    }
    const float k = speed / dist;
    transform().SetPosition({from.x + dx * k, from.y + dy * k, from.z + dz * k});
}

void CoinCtrl::OnTriggerBegin(Collider2D& other) {
    if (IsPlayerBody(other)) Collect();
    // Once drawn in, the coin keeps flying even after the magnet runs out.
    if (other.gameObject().CompareTag("Magnet") && !flyToPlayer) {
        flyToPlayer = true;
        SetFrameHookActive(true);
    }
}

void CoinCtrl::Collect() {
    // The collider goes first: a failed save or a missing group must not let this coin pay twice.
    Collider2D* col = gameObject().GetComponent<Collider2D>();
    if (col) {
        if (!col->enabled()) return;
        col->SetEnabled(false);
    }
    if (gameObject().IsDestroyRequested()) return;

    DataCtrl* store = DataCtrl::Instance();
    if (store) store->gameData().coins = AddCapped(store->gameData().coins, coinValue);
    if (LevelState* level = LevelState::Current())
        level->coinsCollectedOnLevel = AddCapped(level->coinsCollectedOnLevel, coinValue);

    const Vector3 pos = transform().position();
    if (GFXCtrl::instance) GFXCtrl::instance->ShowCoinSparkle(pos);
    if (AudioCtrl::instance) AudioCtrl::instance->CoinPickup(pos);
    RaiseSignal();
    if (store) store->Save();

    switch (coinFX) {
    case CoinFX::Group:
        if (groupCoins) groupCoins->UpdateCoins(gameObject().ref());
        break;
    case CoinFX::Fly: gameObject().layer = 0; break;
    case CoinFX::Vanish: break;
    }
    Engine::Instance().Destroy(&gameObject());
}

} // namespace fq
