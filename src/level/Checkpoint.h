// A checkpoint flag: the first touch by the player opens the flag and makes it the respawn point.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class CheckpointCtrl;

class Checkpoint : public Component {
public:
    /// The level's respawn registry, found when first active.
    Ref<CheckpointCtrl> checkPointCtrl;
    /// The flag's picture before it is reached.
    Ref<GameObject> ClosedCheckPoint;
    /// The flag's picture after it is reached.
    Ref<GameObject> OpenCheckPoint;
    bool isTriggered = false;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
};

} // namespace fq
