// The pause panel's totals: the coins and bones owned, shown afresh each time the panel opens.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fq {

class PauseCtrl : public Component {
public:
    Ref<Text> coinsCollectedTotal;
    Ref<Text> bonesCollectedTotal;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnEnable() override;

private:
    void ShowTotals();
};

} // namespace fq
