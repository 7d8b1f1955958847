// The pause panel's coin and bone totals.
#include "level/PauseCtrl.h"

#include <string>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

// Copies the saved coin and bone totals into the panel's two texts. ShowTotals runs on start and
// on every enable, so amounts that changed while the panel was hidden are right when it opens
// again.
FQ_REGISTER_COMPONENT(PauseCtrl);

void PauseCtrl::Describe(Describer& d) {
    d.Field("coinsCollectedTotal", coinsCollectedTotal);
    d.Field("bonesCollectedTotal", bonesCollectedTotal);
}

void PauseCtrl::OnStart() {
    if (!coinsCollectedTotal) Log::Error("Level check: the pause panel has no coin total (PauseCtrl.coinsCollectedTotal)");
    if (!bonesCollectedTotal) Log::Error("Level check: the pause panel has no bone total (PauseCtrl.bonesCollectedTotal)");
    ShowTotals();
}

void PauseCtrl::OnEnable() { ShowTotals(); }

void PauseCtrl::ShowTotals() {
    DataCtrl* store = DataCtrl::Instance();
    // Without a store the texts keep what they last showed.
    if (!store) return;
    const GameData& g = store->gameData();
    // Each text is tested separately, so one missing widget does not blank the other.
    if (coinsCollectedTotal) coinsCollectedTotal->text = std::to_string(g.coins);
    if (bonesCollectedTotal) bonesCollectedTotal->text = std::to_string(g.bones);
}

} // namespace fq
