// A fish made by a FishSpawner under water: launched upward once, drawn upside down while it
// falls; a player bullet that hits it stops its spawner for good. Health and contact damage come
// from the Enemy component beside it; it is removed by a delayed removal or the fall-out strip.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class FishSpawner;
class Rigidbody2D;
class SpriteRenderer;

class FishAI : public Component {
public:
    /// Upward force of the launch, newtons (applied over one physics step).
    float jumpspeed = 0;

    static constexpr float k_MinMass = 1.0f;
    static constexpr float k_MaxMass = 1.1f;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    void OnCollisionBegin(const Collision& collision) override;
    void OnTriggerBegin(Collider2D& other) override;
    void OnTriggerEnd(Collider2D& other) override;

    /// Launches the fish: the force (0, jumpspeed) once.
    void FishJump();
    /// The spawner among its parents, or none.
    FishSpawner* Spawner() const { return fs.Get(); }

private:
    Ref<FishSpawner> fs;
    Ref<Rigidbody2D> rb;
    Ref<SpriteRenderer> sr;
};

} // namespace fq
