// The spring: plays its "Spring" animation and hands the launch to the player controller.
#include "objects/Spring.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "player/PlayerCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(Spring);

void Spring::Describe(Describer& d) {
    d.ReadOnly("playerCtrl", playerCtrl);
    d.ReadOnly("anim", anim);
}

void Spring::OnStart() {
    Animator* own = GetComponent<Animator>();
    anim = own ? own : gameObject().GetComponentInChildren<Animator>();
    playerCtrl = PlayerCtrl::instance ? PlayerCtrl::instance.Get() : Engine::Instance().FindObjectOfType<PlayerCtrl>();
}

void Spring::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
    if (anim) anim->Play("Spring");
    // The player touching it is the one launched, even in a scene with a second controller.
    PlayerCtrl* target = collision.gameObject->GetComponent<PlayerCtrl>();
    if (!target) target = playerCtrl.Get();
    if (target) target->SpringJump(gameObject().ref());
}

} // namespace fq
