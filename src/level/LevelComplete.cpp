// The finish trigger.
#include "level/LevelComplete.h"

#include "level/GameCtrl.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Passes a trigger contact on to the level controller when the other object carries the Player
// tag; without a controller the contact is ignored.
FQ_REGISTER_COMPONENT(LevelComplete);

void LevelComplete::OnTriggerBegin(Collider2D& other) {
    if (other.gameObject().CompareTag("Player") && GameCtrl::instance) GameCtrl::instance->LevelComplete();
}

} // namespace fq
