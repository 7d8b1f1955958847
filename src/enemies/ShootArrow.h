// The archer's detection zone: while the level runs and the player stands in the zone on the side
// the archer faces, the archer plays a shot and, a moment later, an arrow leaves its hand towards
// that side; then it waits shotDelay before it may shoot again.
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace fq {

class Animator;
class Template;

class ShootArrow : public Component {
public:
    /// The arrow template; its copies carry Arrow.
    std::shared_ptr<Template> arrowTemplate;
    /// Where arrows appear; without it no arrow is made.
    Ref<GameObject> hand;
    /// Seconds from the start of a shot (its animation) to the arrow's release.
    float arrowDelay = 0.4f;
    /// The archer's body: the sign of its local x scale is its facing (negative = left); it must
    /// be active for shots.
    Ref<GameObject> archer;
    /// Seconds from the start of a shot until the next one may start.
    float shotDelay = 0;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    void OnTriggerStay(Collider2D& other) override;

    /// False when a designer value makes shooting unsafe (checked at load; one line says why).
    bool CanEverShoot() const { return m_Usable; }

private:
    void TryShoot(Collider2D& other);
    Routine ShootLeft(Ref<GameObject> other);
    Routine ShootRight(Ref<GameObject> other);
    Routine Shoot(Ref<GameObject> other, bool right);
    Routine MakeArrow(float delay, bool right);
    bool CheckDesignerValues();

    // The last shot, recorded only.
    Vector3 targetPosition{0, 0, 0};
    Ref<GameObject> target;
    bool lookRight = true;
    bool canShoot = true;
    Ref<Animator> animator;

    bool m_Usable = true;
    bool m_ArrowsUsable = true;
    /// A shot's wait is under way (its routine ends with the object, so enabling must know).
    bool m_Waiting = false;
};

} // namespace fq
