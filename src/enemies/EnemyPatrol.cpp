// The patrolling enemy: walks, stops at a bound, idles for a random pause, turns and walks back.
#include "enemies/EnemyPatrol.h"

#include <algorithm>

#include "level/LevelState.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

// Walks an enemy between two bounds by setting its horizontal velocity each frame. When it reaches
// the bound it faces, BeginTurn stops it and starts a routine that idles for a random time, and
// FinishTurn then mirrors it and reverses the speed. canTurn keeps a second turn from starting
// meanwhile, and m_Turning lets OnEnable repair a turn that was cut off. The facing, not the
// speed, decides which bound counts.
FQ_REGISTER_COMPONENT(EnemyPatrol);

namespace {
bool LevelRuns() {
    const LevelState* level = LevelState::Current();
    if (!level) return false;
    const GameState s = level->currentState;
    return s == GameState::Move || s == GameState::Hurt;
}
} // namespace

void EnemyPatrol::Describe(Describer& d) {
    Enemy::Describe(d);
    d.Field("leftBound", leftBound);
    d.Field("rightBound", rightBound);
    d.Field("maxDelay", maxDelay, AtLeast(0));
    d.Field("minDelay", minDelay, AtLeast(0));
    d.Field("parentObject", parentObject);
    d.ReadOnly("canTurn", canTurn);
    d.ReadOnly("moveLeft", moveLeft);
    d.ReadOnly("originalSpeed", originalSpeed);
    d.Field("rb", rb);
    d.Field("anim", anim);
    d.Call("Flip", &EnemyPatrol::Flip);
}

void EnemyPatrol::OnEnable() {
    Enemy::OnEnable();
    // Disabled mid-turn, the turn routine ended with the object: without this the enemy would
    // stand still for good at its home.
    if (m_Turning) {
        m_Turning = false;
        // The facing changes only in FinishTurn, so the speed from before the turn still matches
        // it: an enemy stopped at speed 2 walks right again.
        moveSpeed = originalSpeed;
        canTurn = true;
        if (anim) anim->SetBool("isIdle", false);
    }
}

void EnemyPatrol::OnStart() {
    rb = GetComponent<Rigidbody2D>();
    if (!multiSprite) {
        // The sprite may sit on a child (art drawn facing the other way is mirrored there).
        SpriteRenderer* own = GetComponent<SpriteRenderer>();
        SetFirstRenderer(own ? own : gameObject().GetComponentInChildren<SpriteRenderer>());
    }
    Animator* animator = GetComponent<Animator>();
    anim = animator ? animator : gameObject().GetComponentInChildren<Animator>();
    SetStartingDirection();
    canTurn = true;
    // Called for its warning at load. If a bound is still unset, the call in FlipOnEdges makes the
    // check later.
    BoundsUsable();
}

// The comparison runs once, when both bounds are set, and its result is kept. With only one bound
// the answer is true, and that bound alone turns the enemy.
bool EnemyPatrol::BoundsUsable() {
    if (!m_BoundsChecked && leftBound && rightBound) {
        m_BoundsChecked = true;
        const float l = leftBound->transform().position().x, r = rightBound->transform().position().x;
        m_BoundsReversed = l > r;
        if (m_BoundsReversed)
            Log::Warning("EnemyPatrol " + gameObject().name + ": leftBound x " + std::to_string(l) +
                         " is right of rightBound x " + std::to_string(r) + "; it does not turn at its bounds");
    }
    return !m_BoundsReversed;
}

void EnemyPatrol::FaceRight(bool right) {
    if (multiSprite) {
        if (!parentObject) return;
        // The scale of parentObject serves as the right-facing pose, and left is the same with x
        // negated. For a single sprite flipX means facing right.
        Vector3 s = parentObject->transform().localScale();
        if (!right) s.x = -s.x;
        transform().SetLocalScale(s);
        moveLeft = !right;
    } else if (SpriteRenderer* r = FirstRenderer()) {
        r->flipX = right;
    }
}

void EnemyPatrol::SetStartingDirection() {
    // A speed of 0 leaves the facing as the art has it.
    if (moveSpeed > 0) FaceRight(true);
    else if (moveSpeed < 0) FaceRight(false);
}

void EnemyPatrol::Flip() {
    if (!parentObject) return;
    // Mirrors parentObject's scale and not the object's own: a parent x of 1 gives -1 however the
    // object stood before.
    Vector3 s = parentObject->transform().localScale();
    s.x = -s.x;
    transform().SetLocalScale(s);
}

void EnemyPatrol::OnFrame() {
    if (!LevelRuns()) {
        if (anim) anim->speed = 0;
        // Nothing rubs a body on the ground to a stop: without this it would slide on past its
        // bounds (and off ledges) through every countdown and behind the level complete screen.
        if (rb) rb->SetVelocity({0, rb->velocity().y});
        return;
    }
    if (anim) anim->speed = 1;
    currentState = EnemyState::walk;
    // The vertical speed is passed through, so that falling goes on while the enemy walks.
    if (rb) rb->SetVelocity({moveSpeed, rb->velocity().y});
    if (leftBound || rightBound) FlipOnEdges();
}

bool EnemyPatrol::HeadingRight() const {
    if (multiSprite) return !moveLeft;
    const SpriteRenderer* r = FirstRenderer();
    return r && r->flipX;
}

void EnemyPatrol::FlipOnEdges() {
    if (!canTurn || !BoundsUsable()) return;
    const float x = transform().position().x;
    const bool right = HeadingRight();
    // The facing test lets the enemy leave the bound it has overstepped: turned at x 10.05 with
    // the right bound at 10, it now faces left and only the left bound can stop it.
    if (right && rightBound && x >= rightBound->transform().position().x) BeginTurn(true);
    else if (!right && leftBound && x <= leftBound->transform().position().x) BeginTurn(false);
}

void EnemyPatrol::BeginTurn(bool toLeft) {
    canTurn = false;
    // Saved before the speed is zeroed, for FinishTurn to reverse and for OnEnable to restore.
    originalSpeed = moveSpeed;
    moveSpeed = 0;
    m_Turning = true;
    StartRoutine(toLeft ? TurnLeft(originalSpeed) : TurnRight(originalSpeed));
}

Routine EnemyPatrol::TurnLeft(float speed) {
    if (anim) anim->SetBool("isIdle", true);
    // Ordered here so that swapped delays still work: minDelay 3 and maxDelay 1 draw from 1 to 3
    // s.
    co_await Seconds(Random::Range(std::min(minDelay, maxDelay), std::max(minDelay, maxDelay)));
    FinishTurn(true, speed);
}

Routine EnemyPatrol::TurnRight(float speed) {
    if (anim) anim->SetBool("isIdle", true);
    co_await Seconds(Random::Range(std::min(minDelay, maxDelay), std::max(minDelay, maxDelay)));
    FinishTurn(false, speed);
}

void EnemyPatrol::FinishTurn(bool toLeft, float speed) {
    if (anim) anim->SetBool("isIdle", false);
    if (multiSprite) {
        if (toLeft) Flip();
        else if (parentObject) transform().SetLocalScale(parentObject->transform().localScale());
    } else if (SpriteRenderer* r = FirstRenderer()) {
        r->flipX = !toLeft;
    }
    canTurn = true;
    moveLeft = toLeft;
    // Built from the speed passed in, because moveSpeed itself has been 0 since BeginTurn: 2
    // becomes -2.
    moveSpeed = -speed;
    m_Turning = false;
}

} // namespace fq
