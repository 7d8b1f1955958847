// The stuck sensor: set while it touches anything, cleared at a checkpoint flag and on leaving.
#include "player/PlayerStuck.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "player/PlayerCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(PlayerStuck);

void PlayerStuck::Describe(Describer& d) {
    d.Field("player", player);
    d.Field("playerCtrl", playerCtrl);
}

void PlayerStuck::OnStart() {
    if (player) playerCtrl = player->GetComponent<PlayerCtrl>();
}

void PlayerStuck::OnTriggerBegin(Collider2D&) {
    if (playerCtrl) playerCtrl->isStuck = true;
}

void PlayerStuck::OnTriggerStay(Collider2D& other) {
    if (playerCtrl && other.gameObject().CompareTag("Checkpoints")) playerCtrl->isStuck = false;
}

void PlayerStuck::OnTriggerEnd(Collider2D&) {
    if (playerCtrl) playerCtrl->isStuck = false;
}

} // namespace fq
