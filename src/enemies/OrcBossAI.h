// The orc boss: idle until its ready area wakes it, then it charges between two bounds, pausing at
// each. A landing on its head stuns it for stunTimer seconds (yellow, the "Daze" stars shown):
// only then do bones cost it health, one each, and only then is it harmless to touch. The bone
// that finds it at exactly 0 kills it, and its death shows the level's prize.
#pragma once
#include <cstdint>
#include <memory>

#include "enemies/StunnableBoss.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace fq {

class Animator;
class Rigidbody2D;
class Slider;
class Sprite;
class Template;

class OrcBossAI : public StunnableBoss {
public:
    /// Yellow while bones hurt it.
    static constexpr Color k_Attackable{1, 0.9215686f, 0.0156863f, 1};

    /// Upward force of a hop (hops come only after StartFire, which nothing in a level calls).
    float jumpSpeed = 0;
    std::int32_t startJumpingAt = 0;
    /// Seconds between repeated hops.
    std::int32_t jumpDelay = 0;
    Ref<Slider> bossHealth;
    /// Shown beside the bar (on its child "Crest").
    std::shared_ptr<Sprite> crest;
    /// Not used by the orc.
    std::shared_ptr<Template> bossBullet;
    /// Seconds of one reload cycle.
    float delayBeforeFiring = 0;
    Ref<GameObject> orcHead;
    /// Seconds the boss stays attackable after a landing on its head.
    float stunTimer = 3;
    Ref<GameObject> daze;
    /// The object carrying this boss's ready area (OrcBossStart).
    Ref<GameObject> ReadyArea;
    /// The turning points (x used); the left one is also where a new attempt starts.
    Ref<GameObject> leftBound;
    Ref<GameObject> rightBound;
    /// The pause at a bound and after a stun is drawn between these, in seconds.
    float maxDelay = 1;
    float minDelay = 0.5f;
    Ref<GameObject> parentObject;
    bool canFire = false;
    bool isJumping = false;
    bool stopFire = false;
    bool isStunned = false;
    bool isAttackable = false;
    bool isReady = false;
    /// Shown when the boss dies (the prize tagged "BossKey").
    Ref<GameObject> levelComplete;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnCollisionBegin(const Collision& collision) override;

    void EnableStun() override;
    bool IsStunned() const override { return isStunned; }
    void IsReady() override;
    void ResetBossPos() override;
    void StartFire() override;
    void StopFire() override;
    Slider* HealthBar() const override { return bossHealth.Get(); }
    void TakeDamage(int damage) override;
    void RestoreColor() override;
    /// A multi-sprite boss takes its parent's scale, mirrored.
    void Flip();

protected:
    /// Effect, loot, the prize, room signal, deactivation, score.
    void Die() override;

private:
    bool FacingRight() const;
    void SetFacingRight(bool right);
    void SetIdle(bool idle);
    void Tint(Color c);
    void CheckEdges();
    Routine Turn(float speed, bool toTheRight);
    Routine StunCount();
    Routine RestartWalk();
    Routine Hops();
    void Reload();
    void Jump();
    void StopStunRoutines();
    void CheckDesignerValues();
    static bool LevelRuns();

    bool canTurn = false;
    float originalSpeed = 0;
    /// The charge speed the level gave it (restored for a new attempt).
    float m_ChargeSpeed = 0;
    Ref<Rigidbody2D> rb;
    Ref<Animator> anim;
    RoutineId m_Turn = 0;
    RoutineId m_Stun = 0;
    RoutineId m_Restart = 0;
    RoutineId m_Hops = 0;
};

} // namespace fq
