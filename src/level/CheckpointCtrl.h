// The respawn registry of a level: the start point and the checkpoint reached last, and moving
// the player to one of them at the level start, at a respawn and at a restart.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class CheckpointCtrl : public Component {
public:
    /// Where the player starts; the object "Start-Flag" when the designer left it empty.
    Ref<GameObject> startPoint;
    /// The checkpoint reached last; none until a checkpoint flag is touched.
    Ref<GameObject> currentSpawnPoint;

    void Describe(Describer& d) override;
    void OnCreate() override;

    /// Puts the player on the start point. The checkpoint reached last stays registered.
    void StartCheckPoint();
    /// Puts the player on the checkpoint reached last, or on the start point before any.
    void LastCheckPoint();

private:
    void MovePlayerTo(const Ref<GameObject>& point);
};

} // namespace fq
