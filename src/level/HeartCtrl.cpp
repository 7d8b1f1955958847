// The heart row: full and empty hearts from the record's health, and the death at zero.
#include "level/HeartCtrl.h"

#include <algorithm>
#include <cmath>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/ValueAssets.h"
#include "level/GameCtrl.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(HeartCtrl);

void HeartCtrl::Describe(Describer& d) {
    d.Field("hearts", hearts);
    d.Field("fullHeart", fullHeart);
    d.Field("emptyHeart", emptyHeart);
    d.Field("heartContainers", heartContainers);
    d.Call("InitHearts", &HeartCtrl::InitHearts);
    d.Call("UpdateHearts", &HeartCtrl::UpdateHearts);
    d.Call("CheckLives", &HeartCtrl::CheckLives);
}

void HeartCtrl::OnStart() { InitHearts(); }

int HeartCtrl::SlotsInUse() const {
    const int all = static_cast<int>(hearts.size());
    if (!heartContainers) return all;
    // Clamped as a float first: a designer's 1e30 has no int value.
    const float slots = std::ceil(heartContainers->RunTimeValue);
    return slots > 0 ? static_cast<int>(std::min(slots, static_cast<float>(all))) : 0;
}

void HeartCtrl::InitHearts() {
    for (int i = 0; i < SlotsInUse(); ++i) {
        Image* slot = hearts[i].Get();
        if (!slot) continue;
        slot->gameObject().SetActive(true);
        slot->sprite = fullHeart;
    }
}

void HeartCtrl::UpdateHearts() {
    InitHearts();
    DataCtrl* store = DataCtrl::Instance();
    if (!store) return;
    const int h = store->gameData().health;
    for (int i = 0; i < SlotsInUse(); ++i) {
        Image* slot = hearts[i].Get();
        if (!slot) continue;
        if (i <= h - 1) slot->sprite = fullHeart;
        else slot->sprite = emptyHeart;
    }
    CheckLives();
}

void HeartCtrl::CheckLives() {
    DataCtrl* store = DataCtrl::Instance();
    GameCtrl* level = GameCtrl::instance.Get();
    if (!store || !level || store->gameData().health > 0) return;
    // The death already runs (or the level is won): a second notice takes no second life.
    if (level->currentState == GameState::Loading || level->currentState == GameState::Win) return;
    level->currentState = GameState::Dead;
    level->PlayerDiedAnimation();
    level->ReduceLife(1);
}

} // namespace fq
