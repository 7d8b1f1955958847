// The archer's zone: who is shot at, when, and the arrow's release.
#include "enemies/ShootArrow.h"

#include "enemies/Arrow.h"
#include "enemies/TemplateChecks.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"

namespace fq {

// Turns trigger contacts into timed bow shots. Begin and stay contacts both end in TryShoot, which
// lets one shot run at a time through canShoot. Shoot then plays the animation, starts MakeArrow
// as a second routine and waits out the reload before it sets canShoot again. MakeArrow tests the
// scene anew after its own delay, because the archer may be gone by then. The designer values are
// judged once, in OnStart, and the results gate the later steps.
FQ_REGISTER_COMPONENT(ShootArrow);

void ShootArrow::Describe(Describer& d) {
    d.Field("arrowTemplate", arrowTemplate);
    d.Field("hand", hand);
    d.Field("arrowDelay", arrowDelay, AtLeast(0));
    d.ReadOnly("targetPosition", targetPosition);
    d.ReadOnly("target", target);
    d.ReadOnly("lookRight", lookRight);
    d.Field("archer", archer);
    d.ReadOnly("canShoot", canShoot);
    d.Field("shotDelay", shotDelay);
    d.ReadOnly("animator", animator);
}

void ShootArrow::OnEnable() {
    // Deactivated during a shot, its wait ended with the object: without this the archer would
    // never shoot again.
    if (m_Waiting) {
        m_Waiting = false;
        canShoot = true;
    }
}

// Until the first shot records a player, targetPosition holds the zone's own position.
void ShootArrow::OnStart() {
    targetPosition = transform().position();
    animator = gameObject().GetComponentInChildren<Animator>();
    m_Usable = CheckDesignerValues();
}

bool ShootArrow::CheckDesignerValues() {
    const std::string who = "ShootArrow on " + gameObject().Path();
    if (!archer) {
        Log::Error("Level check: " + who + " has no archer; it never shoots");
        return false;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(shotDelay > 0)) {
        Log::Error("Level check: " + who + ": shotDelay " + std::to_string(shotDelay) +
                   " is not above 0; the archer does not shoot");
        return false;
    }
    // A reload shorter than the draw would let a new shot start before the last arrow left. With
    // arrowDelay 0.4, a shotDelay of 0.3 is refused and 0.4 passes.
    if (shotDelay < arrowDelay) {
        Log::Error("Level check: " + who + ": shotDelay " + std::to_string(shotDelay) + " is below arrowDelay " +
                   std::to_string(arrowDelay) + "; the archer does not shoot");
        return false;
    }
    // From here on a problem costs only the arrows: the method still returns true, so the archer
    // goes on playing its shots.
    if (!arrowTemplate) {
        Log::Error("Level check: " + who + " has no arrowTemplate; its shots make no arrows");
        m_ArrowsUsable = false;
    } else if (!template_checks::ProjectileTemplateUsable(*arrowTemplate, who)) {
        m_ArrowsUsable = false;
    }
    if (!hand) Log::Error("Level check: " + who + " has no hand; its shots make no arrows");
    return true;
}

void ShootArrow::OnTriggerBegin(Collider2D& other) { TryShoot(other); }
void ShootArrow::OnTriggerStay(Collider2D& other) { TryShoot(other); }

// Runs again while the player stays inside, so the next shot needs no new entry, only canShoot.
void ShootArrow::TryShoot(Collider2D& other) {
    const LevelState* level = LevelState::Current();
    if (!level || level->currentState != GameState::Move) return;
    if (!canShoot || !m_Usable) return;
    if (!archer || !archer->activeInHierarchy()) return;
    GameObject& who = other.gameObject();
    if (!who.CompareTag("Player")) return;
    // The side is judged in the zone's local space. For an unrotated, unscaled zone at x 10, a
    // player at x 7 gives p.x = -3, and an archer with a negative x scale then shoots left.
    const Vector3 p = transform().InverseTransformPoint(who.transform().position());
    const float facing = archer->transform().localScale().x;
    // A player exactly level with the zone's centre, or behind the archer, is not shot at.
    if (p.x < 0 && facing < 0) {
        StartRoutine(ShootLeft(who.ref()));
        canShoot = false;
    } else if (p.x > 0 && facing > 0) {
        StartRoutine(ShootRight(who.ref()));
        canShoot = false;
    }
}

Routine ShootArrow::ShootLeft(Ref<GameObject> other) { return Shoot(std::move(other), false); }
Routine ShootArrow::ShootRight(Ref<GameObject> other) { return Shoot(std::move(other), true); }

Routine ShootArrow::Shoot(Ref<GameObject> other, bool right) {
    m_Waiting = true;
    if (other) {
        target = other;
        targetPosition = other->transform().position();
    }
    if (animator) animator->SetTrigger(Random::Range(0.0f, 1.0f) > 0.5f ? "attack" : "special");
    lookRight = right;
    // Run beside this routine, so both delays count from the start of the shot: with 0.4 and 2,
    // the arrow leaves at 0.4 s and the next shot may start at 2 s.
    StartRoutine(MakeArrow(arrowDelay, right));
    co_await Seconds(shotDelay);
    m_Waiting = false;
    canShoot = true;
}

Routine ShootArrow::MakeArrow(float delay, bool right) {
    co_await Seconds(delay);
    if (!hand || !arrowTemplate || !m_ArrowsUsable) co_return;
    // An archer killed while drawing lets no arrow go.
    if (!archer || !archer->activeInHierarchy()) co_return;
    const Vector3 at = hand->transform().position();
    GameObject* copy = Instantiate(*arrowTemplate, {at.x, at.y, 0}, &gameObject());
    if (!copy) co_return;
    // The arrow is told only its side; the recorded target position does not steer it.
    if (Arrow* arrow = copy->GetComponent<Arrow>()) arrow->right = right;
    if (AudioCtrl::instance) AudioCtrl::instance->ArrowShot(at);
}

} // namespace fq
