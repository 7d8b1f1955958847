// The knockback zone: an impulse away from its centre that grows with the distance.
#include "objects/Knockback.h"

#include "data/GameData.h"
#include "enemies/Enemy.h"
#include "level/LevelState.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(Knockback);

void Knockback::Describe(Describer& d) {
    d.Field("thrust", thrust);
    d.Field("knockTime", knockTime, AtLeast(0));
    d.Field("damage", damage, Range(0, GameData::k_MaxCount));
}

void Knockback::OnTriggerBegin(Collider2D& other) {
    GameObject& go = other.gameObject();
    const bool isEnemy = go.CompareTag("Enemy");
    // The player is pushed only while playing: a push that sets Hurt during the countdown, behind
    // a panel or in the death sequence would start hits and deaths there.
    LevelState* level = LevelState::Current();
    const bool isPlayer = go.CompareTag("Player") && level && level->currentState == GameState::Move;
    if (!isEnemy && !isPlayer) return;
    Rigidbody2D* body = go.GetComponent<Rigidbody2D>();
    if (!body) return;
    const Vector3 away = body->transform().position() - transform().position();
    body->AddForce(Vector2{away.x, away.y} * thrust, ForceMode::Impulse);
    if (isEnemy) {
        // Two zones can reach one enemy in the same step: a dead one must not be knocked back to life.
        if (Enemy* enemy = go.GetComponent<Enemy>(); enemy && enemy->currentState != EnemyState::dead) {
            enemy->currentState = EnemyState::stagger;
            enemy->Knock(Ref<Rigidbody2D>(body), knockTime, damage);
        }
    } else {
        level->currentState = GameState::Hurt;
    }
}

} // namespace fq
