// A plain data component: a whole-number health and renderers; no behaviour reads it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class SpriteRenderer;

class EnemyHealth : public Component {
public:
    std::int32_t health = 1;
    std::vector<Ref<SpriteRenderer>> sr;

    void Describe(Describer& d) override;
    /// Every renderer in `sr` back to white.
    void RestoreColor();
};

} // namespace fq
