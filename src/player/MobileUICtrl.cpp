// Forwards the on-screen buttons to the player controller.
#include "player/MobileUICtrl.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerCtrl.h"

namespace fq {

// Passes on-screen button calls through to the player controller and does nothing when none can be
// found. Each operation asks Player() for the controller, which looks it up by tag when the
// reference is empty, so the operations do not depend on OnStart having run first.
FQ_REGISTER_COMPONENT(MobileUICtrl);

void MobileUICtrl::Describe(Describer& d) {
    d.Field("player", player);
    d.ReadOnly("playerCtrl", playerCtrl);
    d.Call("MobileMoveLeft", &MobileUICtrl::MobileMoveLeft);
    d.Call("MobileMoveRight", &MobileUICtrl::MobileMoveRight);
    d.Call("MobileMoveStop", &MobileUICtrl::MobileMoveStop);
    d.Call("MobileFireBullets", &MobileUICtrl::MobileFireBullets);
    d.Call("MobileJump", &MobileUICtrl::MobileJump);
}

void MobileUICtrl::OnStart() {
    if (!instance) instance = this;
    else if (instance.Get() != this) Log::Info("no instance set");
    player = Engine::Instance().FindWithTag("Player");
    if (player) playerCtrl = player->GetComponent<PlayerCtrl>();
}

// Returns null when no object has the tag or the tagged one carries no PlayerCtrl, so each caller
// tests the result. An empty reference is looked up again on the next call, so a player that
// appears later is still found.
PlayerCtrl* MobileUICtrl::Player() {
    // The controls may be pressed before their first frame (a scripted press at load).
    if (!playerCtrl) {
        if (!player) player = Engine::Instance().FindWithTag("Player");
        if (player) playerCtrl = player->GetComponent<PlayerCtrl>();
    }
    return playerCtrl.Get();
}

void MobileUICtrl::MobileMoveLeft() {
    if (PlayerCtrl* p = Player()) p->MobileMoveLeft();
}

void MobileUICtrl::MobileMoveRight() {
    if (PlayerCtrl* p = Player()) p->MobileMoveRight();
}

void MobileUICtrl::MobileMoveStop() {
    if (PlayerCtrl* p = Player()) p->MobileMoveStop();
}

void MobileUICtrl::MobileFireBullets() {
    if (PlayerCtrl* p = Player()) p->MobileFireBullets();
    Log::Info("Mobile Fire Pressed");
}

void MobileUICtrl::MobileJump() {
    if (PlayerCtrl* p = Player()) p->MobileJump();
}

} // namespace fq
