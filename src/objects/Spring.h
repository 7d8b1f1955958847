// A spring: the player touching it is launched along the spring's up direction with an air jump.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Animator;
class PlayerCtrl;

class Spring : public Component {
public:
    void Describe(Describer& d) override;
    void OnStart() override;
    void OnCollisionBegin(const Collision& collision) override;

private:
    Ref<PlayerCtrl> playerCtrl;
    Ref<Animator> anim;
};

} // namespace fq
