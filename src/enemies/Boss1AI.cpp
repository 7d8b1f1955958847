// The Crab King's firing, hops, hit counting and death.
#include "enemies/Boss1AI.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "data/ValueAssets.h"
#include "enemies/BossHealthChecks.h"
#include "enemies/TemplateChecks.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

namespace fq {

// Fires a bullet whenever four conditions meet in OnFrame: the level runs, canFire is set, and
// neither isJumping nor stopFire is. Each shot clears canFire, and the Reload that FireBullets
// schedules sets it again after a random pause. StartFire and StopFire open and close this cycle
// from outside. Below the health threshold a shot also starts Jump, which holds the fire until its
// push. Bones arrive in OnCollisionBegin, which counts health down itself and uses TakeDamage only
// for the killing hit, which leads to Die.
FQ_REGISTER_COMPONENT(Boss1AI);

void Boss1AI::Describe(Describer& d) {
    Enemy::Describe(d);
    d.Field("jumpSpeed", jumpSpeed);
    d.Field("startJumpingAt", startJumpingAt);
    d.Field("jumpDelay", jumpDelay, AtLeast(0));
    d.Field("bossHealth", bossHealth);
    d.Field("crest", crest);
    d.Field("bossBullet", bossBullet);
    d.Field("minFireDelay", minFireDelay);
    d.Field("maxFireDelay", maxFireDelay);
    d.ReadOnly("rb", rb);
    d.ReadOnly("bulletSpawnPos", bulletSpawnPos);
    d.Field("canFire", canFire);
    d.Field("isJumping", isJumping);
    d.Field("stopFire", stopFire);
    d.Call("StartFire", &Boss1AI::StartFire);
    d.Call("StopFire", &Boss1AI::StopFire);
    // FireBullets and StopFire pass this same name as a string to Invoke and CancelInvoke, so a
    // rename has to change all of them together.
    d.Call("Reload", &Boss1AI::Reload);
    d.Call("FireBullets", &Boss1AI::FireBullets);
}

void Boss1AI::OnStart() {
    const std::string who = "Boss1AI on " + gameObject().Path();
    rb = GetComponent<Rigidbody2D>();
    if (SpriteRenderer* own = GetComponent<SpriteRenderer>()) SetFirstRenderer(own);
    else if (!FirstRenderer()) SetFirstRenderer(gameObject().GetComponentInChildren<SpriteRenderer>(true));

    if (GameObject* spawn = gameObject().FindChild("BulletSpawnPos")) {
        // Read once, as a world position: a hop does not raise the point the bullets start from.
        bulletSpawnPos = spawn->transform().position();
    } else {
        bulletSpawnPos = transform().position();
        Log::Error("Level check: " + who + " has no child \"BulletSpawnPos\"; its bullets start at its feet");
    }
    // An unusable template is dropped here, so FireBullets has only to test for null; the reload
    // cycle goes on without bullets.
    if (!bossBullet) Log::Error("Level check: " + who + " has no bossBullet; it never fires");
    else if (!template_checks::ProjectileTemplateUsable(*bossBullet, who)) bossBullet.reset();
    // Written as negated comparisons so that a NaN delay fails too. A range of 2 to 1 s is also
    // refused, and both ends become 1.
    if (!(minFireDelay > 0) || !(maxFireDelay >= minFireDelay)) {
        Log::Error("Level check: " + who + ": the fire delays " + std::to_string(minFireDelay) + " to " +
                   std::to_string(maxFireDelay) + " s are not a range above 0; it fires every second");
        minFireDelay = maxFireDelay = 1;
    }
    const bool healthUsable = boss_checks::FullHealthUsable(maxHealth.get(), who);
    if (!bossHealth) Log::Warning(who + " has no bossHealth bar");

    canFire = false;
    boss_checks::ShowCrest(bossHealth.Get(), crest);
    if (Slider* bar = bossHealth.Get()) {
        bar->maxValue = maxHealth ? maxHealth->initialValue : health;
        // A run-time value that disagrees with full health would start the bar wrong.
        bar->SetValue(maxHealth && healthUsable ? maxHealth->RunTimeValue : health);
    }
    isJumping = false;
}

// Without a current level the boss stands still, just as in a paused one.
bool Boss1AI::LevelRuns() {
    const LevelState* level = LevelState::Current();
    if (!level || level->isPaused) return false;
    return level->currentState == GameState::Move || level->currentState == GameState::Hurt;
}

void Boss1AI::OnFrame() {
    if (currentState == EnemyState::dead) return;
    if (!LevelRuns() || !canFire || isJumping || stopFire) return;
    // The shot must come before isJumping is set below, because FireBullets makes no bullet during
    // a hop.
    FireBullets();
    canFire = false;
    // The threshold itself does not count: with startJumpingAt 5, a boss at health 5 stays down
    // and one at 4 hops.
    if (health < static_cast<float>(startJumpingAt) && !isJumping) {
        isJumping = true;
        StartRoutine(Jump());
    }
}

void Boss1AI::FireBullets() {
    const float t = Random::Range(minFireDelay, maxFireDelay);
    std::ostringstream line;
    line << t;
    Log::Info(line.str());
    // Scheduled before the early return, so that a call that makes no bullet still leads to the
    // next reload.
    Invoke("Reload", t);
    if (isJumping || !bossBullet) return;
    if (GameObject* shot = Instantiate(*bossBullet, bulletSpawnPos)) {
        // Kept so that StopFire and Die can remove the bullets. Entries stay until RemoveShots
        // clears the list, which is why its readers test each one.
        m_Shots.push_back(shot->ref());
        if (AudioCtrl::instance) AudioCtrl::instance->BossShot(bulletSpawnPos);
    }
}

void Boss1AI::Reload() { canFire = true; }

// isJumping stays set through the delay and is cleared right after the push, not on landing. If
// Reload comes during the delay, canFire waits and the next shot falls in the first running frame
// after the push.
Routine Boss1AI::Jump() {
    if (!isJumping) co_return;
    co_await Seconds(static_cast<float>(jumpDelay));
    if (rb) rb->AddForce({0, static_cast<float>(jumpSpeed)}, ForceMode::Force);
    isJumping = false;
}

// Both flags have to change, as OnFrame tests both. The first shot needs no reload: it comes in
// the next frame in which the level runs and no hop is pending.
void Boss1AI::StartFire() {
    canFire = true;
    stopFire = false;
}

void Boss1AI::StopFire() {
    stopFire = true;
    canFire = false;
    // The reload of the last shot would mark it ready again: waiting means waiting.
    CancelInvoke("Reload");
    // A reset fight leaves no bullet of the old one on its way to the respawned dog.
    RemoveShots();
}

int Boss1AI::ShotsInFlight() const {
    int n = 0;
    for (const Ref<GameObject>& shot : m_Shots)
        if (shot && !shot->IsDestroyRequested()) ++n;
    return n;
}

void Boss1AI::RemoveShots() {
    for (const Ref<GameObject>& shot : m_Shots)
        if (shot) Engine::Instance().Destroy(shot.Get());
    m_Shots.clear();
}

// The base handler is not called, so the hit count and the red flash are both done here.
void Boss1AI::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& other = *collision.gameObject;
    if (!other.CompareTag("PlayerBullet")) return;
    const LevelState* level = LevelState::Current();
    // No hit counts while the level stands still or is over (a countdown, the death sequence,
    // an open dialogue box, the win), nor on a beaten boss; the bone still breaks on it.
    const bool counts = currentState != EnemyState::dead && level && !level->isPaused &&
                        level->currentState != GameState::Loading && level->currentState != GameState::Win;
    if (counts) {
        // Health 3 takes four bones: three lower it to 2, 1 and 0, and the fourth finds 0 and goes
        // to TakeDamage. There even a damage of 0 kills, since health is then not above 0.
        if (health <= 0) {
            TakeDamage(damage);
        } else {
            health -= 1;
            if (Slider* bar = bossHealth.Get()) bar->SetValue(health);
            if (SpriteRenderer* r = FirstRenderer()) r->color = Color{1, 0, 0, 1};
            Invoke("RestoreColor", k_FlashSeconds);
            if (AudioCtrl::instance) AudioCtrl::instance->BossHurt(transform().position());
        }
    }
    Engine::Instance().Destroy(&other);
}

// The steps after the base death still run although it has deactivated the object, because they
// are direct calls and not routines or delayed ones.
void Boss1AI::Die() {
    if (Slider* bar = bossHealth.Get()) bar->SetValue(0);
    Enemy::Die();
    RemoveShots();
    if (AudioCtrl::instance) AudioCtrl::instance->BossRoar(transform().position());
    if (LevelState* level = LevelState::Current()) level->ShowLever();
}

} // namespace fq
