// The orc boss's charge, turns, stun window, hit counting, death and reset.
#include "enemies/OrcBossAI.h"

#include "data/GameSignal.h"
#include "data/ValueAssets.h"
#include "enemies/BossHealthChecks.h"
#include "enemies/EnemyHeadCtrl.h"
#include "level/BossReadyArea.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

namespace fq {

// Drives a boss that charges between two bounds, pauses and turns at each, and can be hurt only
// during a stun. IsReady wakes it; from then on OnFrame turns moveSpeed into velocity and
// CheckEdges hands the speed to Turn at a bound. EnableStun opens the window in which bullets
// count, StunCount closes it and RestartWalk lets the charge go on after a further pause. These
// routines share isStunned, isAttackable and moveSpeed, so whatever stops one midway must also
// restore what it would have set, as ResetBossPos does for a new attempt.
FQ_REGISTER_COMPONENT(OrcBossAI);

void OrcBossAI::Describe(Describer& d) {
    Enemy::Describe(d);
    d.Field("jumpSpeed", jumpSpeed);
    d.Field("startJumpingAt", startJumpingAt);
    d.Field("jumpDelay", jumpDelay, AtLeast(0));
    d.Field("bossHealth", bossHealth);
    d.Field("crest", crest);
    d.Field("bossBullet", bossBullet);
    d.Field("delayBeforeFiring", delayBeforeFiring);
    d.Field("orcHead", orcHead);
    d.Field("stunTimer", stunTimer);
    d.Field("daze", daze);
    d.Field("ReadyArea", ReadyArea);
    d.Field("leftBound", leftBound);
    d.Field("rightBound", rightBound);
    d.Field("maxDelay", maxDelay);
    d.Field("minDelay", minDelay);
    d.Field("parentObject", parentObject);
    d.ReadOnly("canTurn", canTurn);
    d.ReadOnly("originalSpeed", originalSpeed);
    d.Field("canFire", canFire);
    d.Field("isJumping", isJumping);
    d.Field("stopFire", stopFire);
    d.Field("isStunned", isStunned);
    d.Field("isAttackable", isAttackable);
    d.Field("isReady", isReady);
    d.Field("levelComplete", levelComplete);
    d.ReadOnly("rb", rb);
    d.ReadOnly("anim", anim);
    d.Call("EnableStun", &OrcBossAI::EnableStun);
    d.Call("IsReady", &OrcBossAI::IsReady);
    d.Call("ResetBossPos", &OrcBossAI::ResetBossPos);
    d.Call("StartFire", &OrcBossAI::StartFire);
    d.Call("StopFire", &OrcBossAI::StopFire);
    d.Call("Flip", &OrcBossAI::Flip);
    d.Call("Reload", &OrcBossAI::Reload);
    d.Call("Jump", &OrcBossAI::Jump);
}

void OrcBossAI::OnStart() {
    // The first boss to start keeps the instance; a later one only logs and still runs. OnDestroy
    // clears it only for its holder.
    if (!instance) instance = this;
    else if (instance.Get() != this) Log::Info("No Boss AI instance");

    rb = GetComponent<Rigidbody2D>();
    if (!multiSprite) {
        SpriteRenderer* own = GetComponent<SpriteRenderer>();
        if (!own) own = gameObject().GetComponentInChildren<SpriteRenderer>(true);
        SetFirstRenderer(own);
    }
    anim = GetComponent<Animator>();
    if (!anim) anim = gameObject().GetComponentInChildren<Animator>(true);
    // Children with these names replace whatever the designer fields held; without such a child
    // the field keeps its value.
    if (GameObject* head = gameObject().FindChild("Head")) orcHead = head->ref();
    if (GameObject* stars = gameObject().FindChild("Daze")) daze = stars->ref();
    CheckDesignerValues();

    // The sign of moveSpeed gives the first facing, which must agree with the movement because
    // CheckEdges picks the bound by facing.
    if (moveSpeed > 0) SetFacingRight(true);
    else if (moveSpeed < 0) SetFacingRight(false);
    // Kept apart because turning overwrites moveSpeed with 0 and then the opposite sign;
    // ResetBossPos needs the starting value.
    m_ChargeSpeed = moveSpeed;
    canTurn = true;
    canFire = false;
    isReady = false;
    SetIdle(true);
    if (daze) daze->SetActive(false);

    boss_checks::ShowCrest(bossHealth.Get(), crest);
    if (Slider* bar = bossHealth.Get()) {
        bar->maxValue = maxHealth ? maxHealth->initialValue : health;
        bar->SetValue(maxHealth ? maxHealth->initialValue : health);
    }
}

void OrcBossAI::CheckDesignerValues() {
    const std::string who = "OrcBossAI on " + gameObject().Path();
    if (!orcHead) {
        Log::Error("Level check: " + who + " has no child \"Head\"; it can never be stunned");
    } else {
        const EnemyHeadCtrl* head = orcHead->GetComponent<EnemyHeadCtrl>();
        if (!head || !head->isBoss)
            Log::Error("Level check: " + who + ": its \"Head\" has no EnemyHeadCtrl with isBoss set; a landing kills it at once");
    }
    if (!daze) Log::Error("Level check: " + who + " has no child \"Daze\"; a stun shows no stars");
    if (!ReadyArea || !ReadyArea->GetComponent<BossReadyArea>())
        Log::Error("Level check: " + who + " has no ReadyArea with an OrcBossStart; the fight cannot start again after a death");
    if (!leftBound || !rightBound)
        Log::Error("Level check: " + who + " lacks leftBound or rightBound; it charges without turning at that side");
    if (!levelComplete) Log::Error("Level check: " + who + " has no levelComplete prize; its death opens nothing");
    if (!bossHealth) Log::Warning(who + " has no bossHealth bar");
    // Turn and RestartWalk both draw their pause from this range, so it is repaired here before
    // either can run. The negated tests also catch NaN.
    if (!(minDelay >= 0) || !(maxDelay >= minDelay)) {
        Log::Error("Level check: " + who + ": the pauses " + std::to_string(minDelay) + " to " +
                   std::to_string(maxDelay) + " s are not a range; it pauses 1 s");
        minDelay = maxDelay = 1;
    }
    boss_checks::FullHealthUsable(maxHealth.get(), who);
}

void OrcBossAI::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

// Stricter than the test in EnableStun: in the Hurt state the boss can be stunned, but OnFrame
// does not drive it.
bool OrcBossAI::LevelRuns() {
    const LevelState* level = LevelState::Current();
    return level && !level->isPaused && level->currentState == GameState::Move;
}

// A set flipX means right. Without a renderer this reads as left.
bool OrcBossAI::FacingRight() const {
    const SpriteRenderer* r = FirstRenderer();
    return r && r->flipX;
}

void OrcBossAI::SetFacingRight(bool right) {
    if (SpriteRenderer* r = FirstRenderer()) r->flipX = right;
}

void OrcBossAI::SetIdle(bool idle) {
    if (anim) anim->SetBool("isIdle", idle);
}

void OrcBossAI::Tint(Color c) {
    for (const Ref<SpriteRenderer>& r : sr)
        if (r) r->color = c;
}

void OrcBossAI::OnFrame() {
    if (currentState == EnemyState::dead || !LevelRuns()) return;
    // One pass per reload: canFire drops here and Reload raises it after delayBeforeFiring. It
    // stands before the stun test, so the cycle goes on during a stun. The health limit is
    // exclusive: with startJumpingAt 5, hopping starts at 4, not at 5.
    if (canFire && !stopFire) {
        Invoke("Reload", delayBeforeFiring);
        canFire = false;
        if (health < static_cast<float>(startJumpingAt) && !isJumping) {
            m_Hops = StartRoutine(Hops());
            isJumping = true;
        }
    }
    // Repeated each frame because a Turn that ends during a stun switches idle off. Returning here
    // also keeps the charge speed off the body.
    if (isStunned || !isReady) {
        SetIdle(true);
        return;
    }
    // Only x is driven; y keeps its value so that hops and falls are not cancelled.
    if (rb) rb->SetVelocity({moveSpeed, rb->velocity().y});
    if (leftBound || rightBound) CheckEdges();
}

void OrcBossAI::CheckEdges() {
    const float x = transform().position().x;
    const bool right = FacingRight();
    if (!canTurn) return;
    // Only the bound ahead is tested, so a boss still standing on a bound after its turn does not
    // turn again. At the right bound with speed 4, moveSpeed becomes 0 for the pause, then Turn
    // faces it left and sets -4.
    if (right && rightBound && x >= rightBound->transform().position().x) {
        canTurn = false;
        originalSpeed = moveSpeed;
        moveSpeed = 0;
        m_Turn = StartRoutine(Turn(originalSpeed, false));
    } else if (!right && leftBound && x <= leftBound->transform().position().x) {
        canTurn = false;
        originalSpeed = moveSpeed;
        moveSpeed = 0;
        m_Turn = StartRoutine(Turn(originalSpeed, true));
    }
}

// The old speed comes in as a parameter because moveSpeed is 0 during the pause. canTurn stays
// false until the facing has changed; otherwise each frame at the bound would start another turn.
Routine OrcBossAI::Turn(float speed, bool toTheRight) {
    SetIdle(true);
    co_await Seconds(Random::Range(minDelay, maxDelay));
    SetIdle(false);
    SetFacingRight(toTheRight);
    canTurn = true;
    moveSpeed = -speed;
}

void OrcBossAI::Reload() { canFire = true; }

Routine OrcBossAI::Hops() {
    Jump();
    // Without a delay the series would hop every frame: one hop is all it gives.
    if (jumpDelay <= 0) co_return;
    // The series has no end of its own; Die and ResetBossPos stop it with all other routines.
    while (true) {
        co_await Seconds(static_cast<float>(jumpDelay));
        Jump();
    }
}

void OrcBossAI::Jump() {
    if (rb) rb->AddForce({0, jumpSpeed}, ForceMode::Force);
}

void OrcBossAI::StartFire() {
    canFire = true;
    stopFire = false;
}

// Both flags are needed: a Reload already scheduled can still raise canFire, and stopFire then
// keeps OnFrame from acting on it.
void OrcBossAI::StopFire() {
    stopFire = true;
    canFire = false;
}

void OrcBossAI::EnableStun() {
    // A landing during the countdown, the death sequence or the win, on a boss not yet awake or
    // already beaten, does nothing.
    if (currentState == EnemyState::dead || !isReady) return;
    const LevelState* level = LevelState::Current();
    if (!level || level->isPaused || (level->currentState != GameState::Move && level->currentState != GameState::Hurt))
        return;
    // A new stun starts a full window: the recovery still under way must not end it early.
    StopStunRoutines();
    isStunned = true;
    isAttackable = true;
    if (daze) daze->SetActive(true);
    if (orcHead) orcHead->SetActive(false);
    // OnFrame sets no velocity during a stun, so the charge's last speed would otherwise carry the
    // boss on.
    if (rb) rb->SetVelocity({0, 0});
    Tint(k_Attackable);
    Log::Info("Enable Stun");
    m_Stun = StartRoutine(StunCount());
}

// An id of 0 means no such routine, which is why StunCount and RestartWalk clear their own id as
// they finish.
void OrcBossAI::StopStunRoutines() {
    if (m_Stun) StopRoutine(m_Stun);
    if (m_Restart) StopRoutine(m_Restart);
    m_Stun = m_Restart = 0;
}

// Ends the vulnerable part only; isStunned stays set until RestartWalk is done. With stunTimer 3
// and pauses of 1 to 2 s, bullets count for 3 s and the boss stands for 4 to 5 s.
Routine OrcBossAI::StunCount() {
    co_await Seconds(stunTimer);
    isAttackable = false;
    CancelInvoke("RestoreColor");
    Tint(Color{1, 1, 1, 1});
    if (orcHead) orcHead->SetActive(true);
    if (daze) daze->SetActive(false);
    Log::Info("Disabled Stun");
    m_Stun = 0;
    m_Restart = StartRoutine(RestartWalk());
}

Routine OrcBossAI::RestartWalk() {
    Tint(Color{1, 1, 1, 1});
    co_await Seconds(Random::Range(minDelay, maxDelay));
    SetIdle(false);
    isJumping = false;
    isStunned = false;
    m_Restart = 0;
}

void OrcBossAI::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& other = *collision.gameObject;
    if (other.CompareTag("PlayerFeet")) Log::Info("Player landed on Orc Head");
    if (other.CompareTag("PlayerBullet")) {
        if (isStunned && isAttackable) {
            const LevelState* level = LevelState::Current();
            // Nothing counts while the level stands still or is over, nor on a beaten boss.
            const bool counts = currentState != EnemyState::dead && level && !level->isPaused &&
                                level->currentState != GameState::Loading && level->currentState != GameState::Win;
            // Zero health is not yet death: from 3, three hits bring it to 0 and the fourth, with
            // damage 1, kills through TakeDamage.
            if (counts && health <= 0) {
                TakeDamage(damage);
            } else if (counts) {
                health -= 1;
                if (Slider* bar = bossHealth.Get()) bar->SetValue(health);
                Tint(Color{1, 0, 0, 1});
                Invoke("RestoreColor", k_FlashSeconds);
                if (AudioCtrl::instance) AudioCtrl::instance->BossHurt(transform().position());
            }
            // A bullet is used up even when the hit did not count. The branch below does the same
            // outside the window, including during the recovery.
            Engine::Instance().Destroy(&other);
        } else if (!isAttackable) {
            Engine::Instance().Destroy(&other);
        }
    }
    if (other.CompareTag("Player") && isStunned && isAttackable) Log::Info("Boss Stunned, lets do some damage");
}

// The colour is chosen when the flash ends, so it fits the window's state at that moment.
void OrcBossAI::RestoreColor() { Tint(isAttackable ? k_Attackable : Color{1, 1, 1, 1}); }

void OrcBossAI::TakeDamage(int amount) {
    if (currentState == EnemyState::dead) return;
    health -= static_cast<float>(amount);
    if (health > 0) return;
    Die();
}

void OrcBossAI::Die() {
    // Set first, so that anything called below that leads back to TakeDamage or EnableStun returns
    // at once and the death runs once.
    currentState = EnemyState::dead;
    StopAllRoutines();
    CancelInvoke();
    if (Slider* bar = bossHealth.Get()) bar->SetValue(0);
    DeathEffect();
    MakeLoot();
    if (levelComplete) levelComplete->SetActive(true);
    if (AudioCtrl::instance) AudioCtrl::instance->BossRoar(transform().position());
    if (roomSignal) roomSignal->Raise();
    gameObject().SetActive(false);
    if (LevelState* level = LevelState::Current()) level->UpdateScore(LevelState::Item::Enemy);
}

// An action, not a query: it starts the charge. The reload cycle needs StartFire as well.
void OrcBossAI::IsReady() {
    isReady = true;
    SetIdle(false);
    isJumping = false;
}

void OrcBossAI::ResetBossPos() {
    // Every routine of the old attempt goes: a turn, a stun window, a recovery, a hop series.
    StopAllRoutines();
    CancelInvoke();
    m_Turn = m_Stun = m_Restart = m_Hops = 0;
    canFire = false;
    isReady = false;
    isStunned = false;
    isAttackable = false;
    isJumping = false;
    // A stopped Turn can no longer restore these two: without them the boss would stay at speed 0
    // and never turn again.
    canTurn = true;
    moveSpeed = m_ChargeSpeed;
    if (moveSpeed > 0) SetFacingRight(true);
    else if (moveSpeed < 0) SetFacingRight(false);
    Tint(Color{1, 1, 1, 1});
    if (daze) daze->SetActive(false);
    if (orcHead) orcHead->SetActive(true);
    SetIdle(true);
    if (maxHealth) health = maxHealth->initialValue;
    if (Slider* bar = bossHealth.Get()) {
        bar->maxValue = health;
        bar->SetValue(health);
    }
    if (ReadyArea) {
        ReadyArea->SetActive(true);
        if (BossReadyArea* area = ReadyArea->GetComponent<BossReadyArea>()) area->ResetSetup();
    }
    // The boss moves by its own body, so the boss itself goes back, not only its parent.
    if (leftBound) {
        const Vector3 p = transform().position();
        // Only x changes. Facing right here does not trigger a turn, since the left bound is
        // tested only when facing left.
        transform().SetPosition({leftBound->transform().position().x, p.y, p.z});
    }
    if (rb) rb->SetVelocity({0, 0});
}

// Sets the mirrored parent scale rather than toggling: a parent x of 1.5 gives -1.5 however often
// this is called.
void OrcBossAI::Flip() {
    if (!parentObject) return;
    Vector3 s = parentObject->transform().localScale();
    s.x = -s.x;
    transform().SetLocalScale(s);
}

} // namespace fq
