// The horizontal follower: x of the player, own y and z, every frame.
#include "player/CameraCtrl.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(CameraCtrl);

void CameraCtrl::Describe(Describer& d) { d.Field("player", player); }

void CameraCtrl::OnStart() {
    if (!player)
        Log::Warning("Level check: CameraCtrl on " + gameObject().name + " has no player to follow; it stays where it is");
}

void CameraCtrl::OnFrame() {
    if (!player) return;
    const Vector3 here = transform().position();
    transform().SetPosition({player->transform().position().x, here.y, here.z});
}

} // namespace fq
