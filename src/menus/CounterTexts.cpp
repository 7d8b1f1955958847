#include "menus/CounterTexts.h"

#include <string>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(MenuLives);
FQ_REGISTER_COMPONENT(LifeTextManager);
FQ_REGISTER_COMPONENT(CoinTextManager);
FQ_REGISTER_COMPONENT(BoneTextManager);

namespace {

/// The record read now (Read() replaces it), or nullptr without a save store.
const GameData* Record() {
    DataCtrl* store = DataCtrl::Instance();
    return store ? &store->gameData() : nullptr;
}

/// Writes `text` into the widget, when both are there: a counter without its text or without a
/// save store (a scene started on its own) shows what it showed.
void Show(const Ref<Text>& widget, const std::string& text) {
    if (Text* t = widget.Get()) t->text = text;
}

} // namespace

void MenuLives::Describe(Describer& d) {
    d.Field("lifeText", lifeText);
    d.Call("UpdateLife", &MenuLives::UpdateLife);
}
void MenuLives::OnStart() { UpdateLife(); }
void MenuLives::UpdateLife() {
    if (const GameData* g = Record()) Show(lifeText, "Lives: " + std::to_string(g->lives));
}

void LifeTextManager::Describe(Describer& d) {
    d.Field("lifeText", lifeText);
    d.Call("UpdateLifeCount", &LifeTextManager::UpdateLifeCount);
}
void LifeTextManager::OnStart() { UpdateLifeCount(); }
void LifeTextManager::UpdateLifeCount() {
    if (const GameData* g = Record()) Show(lifeText, std::to_string(g->lives));
}

void CoinTextManager::Describe(Describer& d) {
    d.Field("coinText", coinText);
    d.Call("UpdateCoinCount", &CoinTextManager::UpdateCoinCount);
}
void CoinTextManager::OnStart() { UpdateCoinCount(); }
void CoinTextManager::UpdateCoinCount() {
    if (const GameData* g = Record()) Show(coinText, std::to_string(g->coins));
}

void BoneTextManager::Describe(Describer& d) {
    d.Field("boneText", boneText);
    d.Call("UpdateBoneCount", &BoneTextManager::UpdateBoneCount);
}
void BoneTextManager::OnStart() { UpdateBoneCount(); }
void BoneTextManager::UpdateBoneCount() {
    if (const GameData* g = Record()) Show(boneText, std::to_string(g->bones));
}

} // namespace fq
