// A plain horizontal follower: the object keeps its height and depth and takes the x of the
// transform it follows.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class CameraCtrl : public Component {
public:
    /// The followed object (designer).
    Ref<GameObject> player;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
};

} // namespace fq
