// Removes, uncounted, every coin that reaches its trigger (coins flying off the level).
#pragma once
#include "platform/core/Component.h"

namespace fq {

class CoinsCollector : public Component {
public:
    void OnTriggerBegin(Collider2D& other) override;
};

} // namespace fq
