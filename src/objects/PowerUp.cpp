// The pickup base: its signal and the test for the player's solid body.
#include "objects/PowerUp.h"

#include "data/GameSignal.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(PowerUp);

void PowerUp::Describe(Describer& d) { d.Field("powerupSignal", powerupSignal); }

bool PowerUp::IsPlayerBody(const Collider2D& other) {
    return !other.isTrigger && other.gameObject().CompareTag("Player");
}

void PowerUp::RaiseSignal() {
    if (powerupSignal) powerupSignal->Raise();
}

} // namespace fq
