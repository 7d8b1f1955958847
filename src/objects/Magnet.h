// The coin magnet pickup: starts the player's magnet for the saved magnet time and shows the
// label of that time.
#pragma once
#include "objects/PowerUp.h"
#include "platform/core/GameObject.h"

namespace fq {

class Magnet : public PowerUp {
public:
    Ref<GameObject> magnet;
    Ref<GameObject> Seconds10;
    Ref<GameObject> Seconds15;
    Ref<GameObject> Seconds20;
    Ref<GameObject> Seconds25;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;

private:
    Ref<Collider2D> Col;
};

} // namespace fq
