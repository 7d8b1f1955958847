// The thrown bone's flight, lifetime and hits.
#include "player/PlayerBulletCtrl.h"

#include <glm/geometric.hpp>

#include "data/GameData.h"
#include "enemies/Enemy.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Drives a thrown projectile: each frame resets the body's velocity to a fixed speed along the set
// direction and counts its life down, while a collision may end it sooner depending on the tag of
// what it hits. OnStart has to run before the first frame, since it finds the body and fills the
// countdown.
FQ_REGISTER_COMPONENT(PlayerBulletCtrl);

void PlayerBulletCtrl::Describe(Describer& d) {
    d.Field("speed", speed, AtLeast(0));
    d.Field("lifetime", lifetime, AtLeast(0));
    d.Field("velocity", velocity);
    d.Field("boneCost", boneCost, Range(0, GameData::k_MaxCount));
    d.Field("boneDamage", boneDamage, AtLeast(0));
    d.ReadOnly("lifetimeCounter", lifetimeCounter);
}

void PlayerBulletCtrl::OnStart() {
    myRigidbody = GetComponent<Rigidbody2D>();
    lifetimeCounter = lifetime;
}

void PlayerBulletCtrl::OnFrame() {
    if (myRigidbody) {
        // Dividing by the length leaves only the direction: velocity (3, 4) with speed 10 gives
        // (6, 8). A zero vector is caught first, because 0 / 0 would hand NaN to the body.
        const float length = glm::length(velocity);
        myRigidbody->SetVelocity(length > 0 ? velocity / length * speed : Vector2{0, 0});
    }
    lifetimeCounter -= Time::deltaTime();
    if (lifetimeCounter <= 0) Engine::Instance().Destroy(&gameObject());
}

void PlayerBulletCtrl::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& other = *collision.gameObject;
    Engine& engine = Engine::Instance();
    // Removal takes effect at the end of the frame, so the later tests still run.
    if (other.CompareTag("Enemy")) {
        if (auto* enemy = other.GetComponent<Enemy>()) enemy->TakeDamage(boneDamage);
        engine.Destroy(&gameObject());
    }
    if (other.CompareTag("Player")) {
        Log::Info("Bullet hit player?");
    } else if (other.CompareTag("PlayerBullet")) {
        Log::Info("Bullet hit ground");
        engine.Destroy(&gameObject());
    } else if (other.CompareTag("Ground")) {
        engine.Destroy(&gameObject());
    }
    if (other.CompareTag("Breakable")) {
        GameObject* crate = other.parent() ? other.parent() : &other;
        // The crate may already be on its way out from an earlier contact; a second pass would
        // play the breaking effect twice.
        if (crate->IsDestroyRequested()) return;
        if (GFXCtrl::instance) GFXCtrl::instance->HandleBoxBreaking(crate->transform().position());
        engine.Destroy(crate);
    }
}

} // namespace fq
