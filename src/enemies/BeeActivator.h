// The bee's zone: while the player is inside, it tells its bee where the player's body is.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class BomberBeeAI;

class BeeActivator : public Component {
public:
    /// The bee object.
    Ref<GameObject> bee;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    void OnTriggerStay(Collider2D& other) override;
    void OnTriggerEnd(Collider2D& other) override;

private:
    void Report(Collider2D& other);
    Ref<BomberBeeAI> bbai;
};

} // namespace fq
