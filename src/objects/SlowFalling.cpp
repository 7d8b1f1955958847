// The slow-falling zone: every physics step inside it the player sinks at a steady speed.
#include "objects/SlowFalling.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "player/PlayerCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(SlowFalling);

void SlowFalling::Describe(Describer& d) {
    d.Field("player", player);
    d.Field("rb", rb);
    d.Field("playerCtrl", playerCtrl);
    d.Field("isFalling", isFalling);
}

void SlowFalling::OnStart() {
    if (GameObject* p = Engine::Instance().FindWithTag("Player")) {
        player = p->ref();
        playerCtrl = p->GetComponent<PlayerCtrl>();
        rb = p->GetComponent<Rigidbody2D>();
    }
}

void SlowFalling::OnTriggerBegin(Collider2D& other) { PlayerInside(other); }
void SlowFalling::OnTriggerStay(Collider2D& other) { PlayerInside(other); }

void SlowFalling::PlayerInside(Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    isFalling = true;
    SetGravity();
}

void SlowFalling::SetGravity() {
    if (rb) rb->SetVelocity({0, -k_SinkSpeed});
    if (playerCtrl) {
        playerCtrl->isJumping = true;
        // No air jump inside the zone or after it, until the next ground jump or spring.
        playerCtrl->canDoubleJump = false;
    }
}

void SlowFalling::OnTriggerEnd(Collider2D&) {
    // The component stays enabled: in this engine a disabled component hears no contacts, and the
    // zone must keep working on the next visit.
    isFalling = false;
}

} // namespace fq
