// The feet sensor of the player (a trigger on a child tagged "PlayerFeet"): landing dust,
// grounding on platforms and riding them.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class PlayerCtrl;

class FeetCtrl : public Component {
public:
    /// The player object that rides the platforms.
    Ref<GameObject> player;
    /// Where the landing dust is shown.
    Ref<GameObject> dustParticlePos;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    void OnTriggerStay(Collider2D& other) override;
    void OnTriggerEnd(Collider2D& other) override;

private:
    void ShowDust();
    Ref<PlayerCtrl> playerCtrl;
};

} // namespace fq
