// The pickup base: its signal, the test for the player's solid body, and the label-then-leave step.
#include "objects/PowerUp.h"

#include "data/GameSignal.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Supplies the steps a derived pickup calls from its own trigger handler, as Magnet does:
// ClaimOnce to admit the contact, RaiseSignal after paying, then ShowLabelAndLeave.
FQ_REGISTER_COMPONENT(PowerUp);

void PowerUp::Describe(Describer& d) { d.Field("powerupSignal", powerupSignal); }

bool PowerUp::IsPlayerBody(const Collider2D& other) {
    return !other.isTrigger && other.gameObject().CompareTag("Player");
}

void PowerUp::RaiseSignal() {
    if (powerupSignal) powerupSignal->Raise();
}

bool PowerUp::ClaimOnce(Collider2D& other, const Ref<Collider2D>& collider) {
    if (!IsPlayerBody(other)) return false;
    if (Collider2D* own = collider.Get()) {
        // The collider's enabled state doubles as the claimed mark, so a second contact already
        // under way in the same step is turned away here.
        if (!own->enabled()) return false;
        own->SetEnabled(false);
    }
    return true;
}

void PowerUp::ShowLabelAndLeave(const Ref<GameObject>& icon, const Ref<GameObject>& label) {
    if (GameObject* i = icon.Get()) i->SetActive(false);
    if (GameObject* l = label.Get()) {
        l->SetActive(true);
        Engine::Instance().Destroy(l, k_LabelSeconds);
    }
    // Booked even when icon and label are null. The label goes at 3 s and the pickup at 4 s, so
    // the label's removal comes first.
    Engine::Instance().Destroy(&gameObject(), k_RemoveSeconds);
}

} // namespace fq
