// The enemy base: health, home, contact damage, hit flash, death and knocks.
#include "enemies/Enemy.h"

#include <cmath>

#include "data/GameSignal.h"
#include "data/LootTable.h"
#include "data/ValueAssets.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

// Carries an enemy from its first health to its death and back. Hits and knocks go through
// TakeDamage, stomps skip the health, and both ways end in the virtual Die; the dead state keeps
// either from starting it twice. OnCreate records the home that OnEnable later returns to, with
// health refilled from the asset. Contact with the player runs over the shared LevelState, whose
// Hurt state blocks further hits.
FQ_REGISTER_COMPONENT(Enemy);

void Enemy::Describe(Describer& d) {
    d.Field("currentState", currentState);
    d.Field("maxHealth", maxHealth);
    d.Field("health", health);
    d.Field("enemyName", enemyName);
    d.Field("moveSpeed", moveSpeed);
    d.Field("homePosition", homePosition);
    d.Field("damage", damage, AtLeast(0));
    d.Field("sr", sr);
    d.Field("multiSprite", multiSprite);
    d.Field("deathEffect", deathEffect);
    d.Field("deathEffectDelay", deathEffectDelay, AtLeast(0));
    d.Field("loot", loot);
    d.Field("roomSignal", roomSignal);
    d.Call("TakeDamage", &Enemy::TakeDamage);
    d.Call("PlayerStompsEnemy", &Enemy::PlayerStompsEnemy);
    d.Call("MakeLoot", &Enemy::MakeLoot);
    d.Call("DeathEffect", &Enemy::DeathEffect);
    d.Call("Knock", &Enemy::Knock);
    d.Call("RestoreColor", &Enemy::RestoreColor);
}

void Enemy::OnCreate() {
    // The message casts health to int only below 1e9, since converting a float outside the range
    // of int is undefined; larger values and NaN are printed through Json.
    if (maxHealth) health = maxHealth->initialValue;
    else
        Log::Warning("Enemy " + gameObject().name + " has no maxHealth asset; its health stays " +
                     (std::fabs(health) < 1e9f ? std::to_string(static_cast<int>(health)) : Json(health).dump()));
    // Must be recorded before OnEnable uses it, as that moves the object to homePosition.
    const Vector3 p = transform().position();
    homePosition = {p.x, p.y};
    currentState = EnemyState::idle;
}

void Enemy::OnEnable() {
    // Only x and y were recorded, so the depth goes to 0 whatever it was before.
    transform().SetPosition({homePosition.x, homePosition.y, 0});
    currentState = EnemyState::idle;
    if (maxHealth) health = maxHealth->initialValue;
}

void Enemy::TakeDamage(int amount) {
    if (currentState == EnemyState::dead) return;
    health -= static_cast<float>(amount);
    // Exactly 0 is death: health 2 survives an amount of 1 and dies of 2.
    if (health > 0) return;
    Die();
}

void Enemy::PlayerStompsEnemy(Ref<GameObject>) {
    // A bone and the feet can land in the same physics step: the second must not kill again.
    if (currentState == EnemyState::dead) return;
    Die();
}

void Enemy::Die() {
    // Marked first, so that nothing the death steps set off (a room signal's listener) can start
    // a second death.
    currentState = EnemyState::dead;
    DeathEffect();
    MakeLoot();
    if (roomSignal) roomSignal->Raise();
    // Deactivated rather than destroyed, so enabling the object again brings the enemy back
    // through OnEnable, alive and at home.
    gameObject().SetActive(false);
    if (LevelState* level = LevelState::Current()) level->UpdateScore(LevelState::Item::Enemy);
}

void Enemy::DeathEffect() {
    // Without an effect template the explosion sound is skipped as well.
    if (!deathEffect) return;
    const Vector3 p = transform().position();
    if (GameObject* effect = Instantiate(*deathEffect, {p.x, p.y, k_DeathEffectZ}))
        Engine::Instance().Destroy(effect, deathEffectDelay);
    if (AudioCtrl::instance) AudioCtrl::instance->EnemyExplosion(p);
}

void Enemy::MakeLoot() {
    if (!loot) return;
    // The cast gives null both for an empty draw and for an asset that is not a Template; either
    // way nothing drops.
    auto pickup = std::dynamic_pointer_cast<Template>(loot->LootPowerUp());
    if (!pickup) return;
    Vector3 at = transform().position();
    if (multiSprite) at.y += 1;
    Instantiate(*pickup, at);
}

void Enemy::Knock(Ref<Rigidbody2D> myRigidbody, float knockTime, int amount) {
    // Started while the object is still active: the damage on the next line can kill the enemy and
    // deactivate it.
    StartRoutine(KnockRoutine(myRigidbody, knockTime));
    TakeDamage(amount);
}

Routine Enemy::KnockRoutine(Ref<Rigidbody2D> body, float knockTime) {
    if (!body) co_return;
    co_await Seconds(knockTime);
    // Tested again because the body can disappear during the wait.
    if (!body) co_return;
    body->SetVelocity({0, 0});
    currentState = EnemyState::idle;
    body->SetVelocity({0, 0});
}

void Enemy::RestoreColor() {
    for (const Ref<SpriteRenderer>& r : sr)
        if (r) r->color = Color{1, 1, 1, 1};
}

void Enemy::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject) return;
    const GameObject& other = *collision.gameObject;
    // This handler only shows the flash for a bone; it does not lower health.
    if (other.CompareTag("PlayerBullet") && health > 0) {
        for (const Ref<SpriteRenderer>& r : sr) {
            if (r) r->color = Color{1, 0, 0, 1};
            Invoke("RestoreColor", k_FlashSeconds);
        }
    }
    LevelState* current = LevelState::Current();
    if (!other.CompareTag("Player") || !current) return;
    LevelState& level = *current;
    // No hits during the countdown or the death sequence, nor behind the level complete screen.
    if (level.currentState == GameState::Loading || level.currentState == GameState::Win) return;
    if (level.currentState == GameState::Hurt) {
        Log::Info("WTF");
        return;
    }
    if (currentState == EnemyState::dead) return;
    // Set before PlayerDamage, so that a state set during that call is not overwritten. While it
    // stays Hurt, a touch from another enemy ends at the check above.
    level.currentState = GameState::Hurt;
    level.PlayerDamage(damage);
    Log::Info("Damage the player for " + std::to_string(damage));
}

SpriteRenderer* Enemy::FirstRenderer() const { return sr.empty() ? nullptr : sr.front().Get(); }

void Enemy::SetFirstRenderer(SpriteRenderer* renderer) {
    // front() on an empty vector is undefined, so the list gets one slot first.
    if (sr.empty()) sr.resize(1);
    sr.front() = renderer;
}

} // namespace fq
