// The enemy bullet's flight, lifetime and hits.
#include "enemies/EnemyBulletCtrl.h"

#include <cmath>
#include <set>
#include <string>

#include "level/LevelState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Steers the bullet along a fixed direction each frame and counts its lifetime down from OnStart.
// It ends by whichever comes first, the end of that time or a hit on the player, a player bullet
// or the ground. The player's loss is not dealt here; Damage only reports the amount.
FQ_REGISTER_COMPONENT(EnemyBulletCtrl);

void EnemyBulletCtrl::Describe(Describer& d) {
    d.Field("speed", speed);
    d.ReadOnly("myRigidbody", myRigidbody);
    d.Field("lifetime", lifetime);
    d.ReadOnly("lifetimeCounter", lifetimeCounter);
    d.Field("velocity", velocity);
    d.Field("damage", damage, AtLeast(0));
}

Vector2 EnemyBulletCtrl::FlightVelocity(Vector2 direction, float speed) {
    // Direction (3, 4) has length 5, so at speed 10 the result is (6, 8).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // An arrow carries no direction: normalising (0, 0) would give a velocity that is not a
    // number, which the physics step cannot take.
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(speed)) return {0, 0};
    return direction / length * speed;
}

void EnemyBulletCtrl::OnStart() {
    myRigidbody = GetComponent<Rigidbody2D>();
    // A lifetime of 0 or less is used as it is: the first OnFrame then finds the counter at or
    // below 0 and removes the bullet.
    lifetimeCounter = lifetime;
    if (lifetime <= 0) {
        // Bullets are copies of a few templates: one line per name is enough.
        static std::set<std::string> warned;
        if (warned.insert(gameObject().name).second)
            Log::Error("Level check: EnemyBulletCtrl on " + gameObject().name + " has a lifetime of " +
                       std::to_string(lifetime) + " s; such bullets are removed as soon as they appear");
    }
}

void EnemyBulletCtrl::OnFrame() {
    // Set anew each frame, so a push or gravity does not bend the flight for longer than that.
    if (myRigidbody) myRigidbody->SetVelocity(FlightVelocity(velocity, speed));
    lifetimeCounter -= Time::deltaTime();
    if (lifetimeCounter <= 0) Engine::Instance().Destroy(&gameObject());
}

void EnemyBulletCtrl::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject) return;
    const GameObject& other = *collision.gameObject;
    if (other.CompareTag("Player")) {
        Log::Info("Bullet hit player?");
        Engine::Instance().Destroy(&gameObject());
    } else if (other.CompareTag("PlayerBullet")) {
        const LevelState* level = LevelState::Current();
        // Both conditions are needed: only an invincible player during Loading lets the bullet
        // outlive the bone, and the return leaves it flying.
        if (level && level->invincible && level->currentState == GameState::Loading) return;
        Log::Info("Bullet hit player bullet");
        Engine::Instance().Destroy(&gameObject());
    } else if (other.CompareTag("Ground")) {
        Engine::Instance().Destroy(&gameObject());
    }
}

} // namespace fq
