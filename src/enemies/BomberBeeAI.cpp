// The bomber bee's chase, hover and flight home.
#include "enemies/BomberBeeAI.h"

#include <algorithm>
#include <cmath>

#include "level/LevelState.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

FQ_REGISTER_COMPONENT(BomberBeeAI);

namespace {
/// The bee lives in the plane: only x and y count for "where it is".
bool SamePlace(Vector3 a, Vector3 b) { return NearlyEqual(Vector2{a.x, a.y}, Vector2{b.x, b.y}); }
} // namespace

void BomberBeeAI::Describe(Describer& d) {
    Enemy::Describe(d);
    d.Field("destroyBeeDelay", destroyBeeDelay);
    d.ReadOnly("startPos", startPos);
    d.ReadOnly("playerPos", playerPos);
    d.Field("noDetectionTimer", noDetectionTimer, AtLeast(0));
    d.ReadOnly("NDT", NDT);
    d.ReadOnly("anim", anim);
}

void BomberBeeAI::OnStart() {
    currentState = EnemyState::walk;
    startPos = transform().position();
    Animator* own = GetComponent<Animator>();
    anim = own ? own : gameObject().GetComponentInChildren<Animator>();
    // The sprite may sit on a child (art drawn facing the other way is mirrored there).
    SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
    SetFirstRenderer(sprite ? sprite : gameObject().GetComponentInChildren<SpriteRenderer>());
}

void BomberBeeAI::OnFrame() {
    const LevelState* level = LevelState::Current();
    if (!level || level->currentState != GameState::Move) {
        if (anim) anim->speed = 0;
        return;
    }
    if (anim) anim->speed = 1;
    const bool playerSeen = !NearlyEqual(playerPos, Vector3{0, 0, 0});
    if (playerSeen) {
        currentState = EnemyState::walk;
        FlyTowards(playerPos);
        NDT = noDetectionTimer;
    }
    if (!playerSeen && !SamePlace(transform().position(), startPos) && noDetectionTimer != 0) {
        currentState = EnemyState::attack;
        NDT = std::max(NDT - Time::deltaTime(), 0.0f);
    }
    // Only without a player: a bee with no hover time would otherwise turn home in the very frame
    // it chases and never leave its start point.
    if (!playerSeen && NDT == 0) {
        currentState = EnemyState::walk;
        FlyTowards(startPos);
    }
}

void BomberBeeAI::FlyTowards(Vector3 point) {
    const Vector3 here = transform().position();
    if (SpriteRenderer* r = FirstRenderer()) {
        if (point.x > here.x) r->flipX = true;
        else if (point.x < here.x) r->flipX = false;
    }
    const Vector2 from{here.x, here.y}, to{point.x, point.y};
    const Vector2 delta = to - from;
    const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const float step = moveSpeed * Time::deltaTime();
    const Vector2 next = distance <= step || distance <= 0 ? to : from + delta / distance * step;
    transform().SetPosition({next.x, next.y, 0});
}

} // namespace fq
