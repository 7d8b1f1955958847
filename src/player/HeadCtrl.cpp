// The head sensor: breaks a crate bumped from below and stops the player's rise at once.
#include "player/HeadCtrl.h"

#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(HeadCtrl);

void HeadCtrl::OnTriggerBegin(Collider2D& other) {
    GameObject& touched = other.gameObject();
    if (!touched.CompareTag("Breakable")) return;
    GameObject* crate = touched.parent() ? touched.parent() : &touched;
    if (crate->IsDestroyRequested()) return;
    if (GFXCtrl::instance) GFXCtrl::instance->HandleBoxBreaking(crate->transform().position());
    if (GameObject* body = gameObject().parent())
        if (auto* rb = body->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, 0});
    Engine::Instance().Destroy(crate);
}

} // namespace fq
