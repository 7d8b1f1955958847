// The uncounted coin remover.
#include "objects/CoinsCollector.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Destroys the object behind an entering collider if it is tagged Coin; anything else that enters
// is left alone.
FQ_REGISTER_COMPONENT(CoinsCollector);

void CoinsCollector::OnTriggerBegin(Collider2D& other) {
    if (other.gameObject().CompareTag("Coin")) Engine::Instance().Destroy(&other.gameObject());
}

} // namespace fq
