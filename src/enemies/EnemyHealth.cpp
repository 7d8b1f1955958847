// The enemy health data component.
#include "enemies/EnemyHealth.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

// Offers a health number and a renderer list as described fields, plus a callable that turns those
// renderers white and skips empty entries.
FQ_REGISTER_COMPONENT(EnemyHealth);

void EnemyHealth::Describe(Describer& d) {
    d.Field("health", health);
    d.Field("sr", sr);
    d.Call("RestoreColor", &EnemyHealth::RestoreColor);
}

void EnemyHealth::RestoreColor() {
    for (const Ref<SpriteRenderer>& r : sr)
        if (r) r->color = Color{1, 1, 1, 1};
}

} // namespace fq
