// The base of every enemy: health from a shared asset, a home it returns to when enabled, contact
// damage to the player, the red hit flash, death (effect, loot, room signal, score) and knocks.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyState.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace fq {

class FloatValue;
class GameSignal;
class LootTable;
class Rigidbody2D;
class SpriteRenderer;
class Template;

class Enemy : public Component {
public:
    EnemyState currentState = EnemyState::idle;
    /// Its initialValue is this enemy's full health.
    std::shared_ptr<FloatValue> maxHealth;
    /// Kept as it is when there is no maxHealth asset, so such an enemy still dies of one hit.
    float health = 1;
    std::string enemyName;
    /// Horizontal speed in units per second; the sign is the direction (positive = right).
    float moveSpeed = 0;
    Vector2 homePosition{0, 0};
    /// Hearts the player loses per hit from this enemy.
    std::int32_t damage = 1;
    /// The renderers that flash red when hit.
    std::vector<Ref<SpriteRenderer>> sr;
    /// Drawn by several sprites: faces by mirroring the object's scale; loot drops 1 unit higher.
    bool multiSprite = false;
    std::shared_ptr<Template> deathEffect;
    std::shared_ptr<LootTable> loot;
    std::shared_ptr<GameSignal> roomSignal;

    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnCollisionBegin(const Collision& collision) override;

    /// Lowers health by `damage` and kills the enemy at 0 or below; a dead enemy ignores it.
    virtual void TakeDamage(int damage);
    /// Kills the enemy at once whatever its health (the feet on its head); the argument is unused.
    void PlayerStompsEnemy(Ref<GameObject> enemy);
    void MakeLoot();
    void DeathEffect();
    /// Deals `damage` through TakeDamage and ends the stagger `knockTime` seconds later, after the
    /// knockback zone has pushed `myRigidbody` (this enemy's own body).
    void Knock(Ref<Rigidbody2D> myRigidbody, float knockTime, int damage);
    /// Every renderer in `sr` back to white (the end of the hit flash).
    virtual void RestoreColor();

    static constexpr float k_FlashSeconds = 0.1f;
    /// The depth at which the death effect is shown.
    static constexpr float k_DeathEffectZ = 20.0f;

protected:
    /// The death steps, in order: effect, loot, room signal, deactivation, score. Every death
    /// (a bone, a stomp, a knock) comes here, so a boss adds its own ending by overriding it.
    virtual void Die();
    /// The first renderer of `sr`, or none.
    SpriteRenderer* FirstRenderer() const;
    /// Puts `renderer` into sr[0], growing the list when it is empty.
    void SetFirstRenderer(SpriteRenderer* renderer);

private:
    Routine KnockRoutine(Ref<Rigidbody2D> body, float knockTime);

    /// Seconds after which the spawned death effect is removed.
    float deathEffectDelay = 1;
};

} // namespace fq
