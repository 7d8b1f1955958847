// The feet sensor: lands the dog on ground and platforms and lets it ride moving platforms.
#include "player/FeetCtrl.h"

#include "objects/GFXCtrl.h"
#include "player/PlayerCtrl.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(FeetCtrl);

void FeetCtrl::Describe(Describer& d) {
    d.Field("player", player);
    d.Field("dustParticlePos", dustParticlePos);
    d.ReadOnly("playerCtrl", playerCtrl);
}

void FeetCtrl::OnStart() {
    if (GameObject* parent = gameObject().parent()) playerCtrl = parent->GetComponent<PlayerCtrl>();
    if (!player && playerCtrl) player = playerCtrl->gameObject().ref();
}

void FeetCtrl::ShowDust() {
    if (!playerCtrl || !playerCtrl->SFXOn || !GFXCtrl::instance) return;
    const Vector3 at = dustParticlePos ? dustParticlePos->transform().position() : transform().position();
    GFXCtrl::instance->ShowPlayerLanding(at);
}

void FeetCtrl::OnTriggerBegin(Collider2D& other) {
    if (!playerCtrl) return;
    GameObject& go = other.gameObject();
    // Passing up through a surface is not a landing: no dust, no riding.
    if (playerCtrl->IsRisingPast(go)) return;
    if (go.CompareTag("Ground")) {
        ShowDust();
    } else if (go.CompareTag("Platform")) {
        ShowDust();
        playerCtrl->isJumping = false;
        playerCtrl->isGrounded = true;
        playerCtrl->isFalling = false;
        playerCtrl->EndSpringFlight();
        playerCtrl->SetPlatform(&go);
    }
}

void FeetCtrl::OnTriggerStay(Collider2D& other) {
    if (!playerCtrl) return;
    GameObject& go = other.gameObject();
    if (go.CompareTag("Ground")) {
        playerCtrl->isGrounded = true;
    } else if (go.CompareTag("Platform")) {
        if (playerCtrl->IsRisingPast(go)) return;
        playerCtrl->isGrounded = true;
        playerCtrl->isJumping = false;
        playerCtrl->isFalling = false;
        // Reached from below: it becomes the ridden platform once the dog stands on it.
        if (playerCtrl->platform() != &go) playerCtrl->SetPlatform(&go);
    }
}

void FeetCtrl::OnTriggerEnd(Collider2D& other) {
    if (!playerCtrl) return;
    GameObject& go = other.gameObject();
    if (go.CompareTag("Platform")) {
        if (playerCtrl->platform() == &go) playerCtrl->SetPlatform(nullptr);
        playerCtrl->isGrounded = false;
    } else if (go.CompareTag("Ground")) {
        playerCtrl->isGrounded = false;
    }
}

} // namespace fq
