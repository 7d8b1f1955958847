// The simple mover: constant speed, reversing on every collision that is not with the player.
#include "enemies/SimpleMovement.h"

#include "level/LevelState.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

FQ_REGISTER_COMPONENT(SimpleMovement);

void SimpleMovement::Describe(Describer& d) {
    Enemy::Describe(d);
    d.Field("rb", rb);
}

void SimpleMovement::OnStart() {
    rb = GetComponent<Rigidbody2D>();
    // The sprite may sit on a child (art drawn facing the other way is mirrored there).
    SpriteRenderer* own = GetComponent<SpriteRenderer>();
    SetFirstRenderer(own ? own : gameObject().GetComponentInChildren<SpriteRenderer>());
    SetFacing();
}

void SimpleMovement::SetFacing() {
    SpriteRenderer* r = FirstRenderer();
    if (!r) return;
    if (moveSpeed > 0) r->flipX = true;
    else if (moveSpeed < 0) r->flipX = false;
}

void SimpleMovement::OnFrame() {
    const LevelState* level = LevelState::Current();
    const GameState s = level ? level->currentState.Get() : GameState::Loading;
    if (s != GameState::Move && s != GameState::Hurt) {
        // Frictionless, it would otherwise slide on at its last speed while the level stands.
        if (rb) rb->SetVelocity({0, rb->velocity().y});
        return;
    }
    currentState = EnemyState::walk;
    if (rb) rb->SetVelocity({moveSpeed, rb->velocity().y});
}

void SimpleMovement::OnCollisionBegin(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Player")) return;
    moveSpeed = -moveSpeed;
    SetFacing();
}

} // namespace fq
