// The sensor carried with the player that tells the parallax background when the player is
// pressed against something.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class PlayerCtrl;

class PlayerStuck : public Component {
public:
    Ref<GameObject> player;
    Ref<PlayerCtrl> playerCtrl;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    void OnTriggerStay(Collider2D& other) override;
    void OnTriggerEnd(Collider2D& other) override;
};

} // namespace fq
