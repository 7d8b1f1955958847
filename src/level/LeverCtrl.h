// The lever beside the boss's cage, shown once the boss is beaten: the player's body touching it
// opens the cage (its bars and the barrier blocks on the steps go) and shows the closing
// dialogue inside.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"

namespace fq {

class Collider2D;
class Sprite;
class SpriteRenderer;

class LeverCtrl : public Component {
public:
    /// The cage's blocking collider.
    Ref<Collider2D> cageCollider;
    /// The objects whose box colliders block the steps up to the cage.
    std::vector<Ref<GameObject>> stairs;
    /// The picture of the pulled lever.
    std::shared_ptr<Sprite> leverOpen;
    bool leverPulled = false;
    /// The closing dialogue's trigger, inactive until the lever is pulled.
    Ref<GameObject> bossLevelComplete;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    /// Pulls the lever (once).
    void Pull();

private:
    Ref<SpriteRenderer> sr;
};

} // namespace fq
