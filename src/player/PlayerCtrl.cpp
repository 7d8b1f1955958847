// The player's movement: the per-frame loop (ground test, keyboard and on-screen controls,
// shaped gravity, level-state gates), jumps, springs, and riding platforms.
#include "player/PlayerCtrl.h"

#include <cmath>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyProjectile.h"
#include "enemies/StunnableBoss.h"
#include "level/DialogueBox.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerBulletCtrl.h"

namespace fq {

// Turns keyboard and on-screen input, contacts and the level's state into the player's velocity,
// animation state and thrown bones. OnFrame refreshes isGrounded, handles jump and fire, sets the
// horizontal speed, shapes the fall and then applies held buttons or knockback, so later steps
// overwrite velocity set by earlier ones. The contact callbacks change flags and level state that
// the frame loop reads, and enemy hits pass through CanBeHurt before they do damage. OnLateFrame
// adds the movement of a ridden platform.
FQ_REGISTER_COMPONENT(PlayerCtrl);

namespace {
/// Vertical speed (units per second) above which the player counts as moving up past a surface.
constexpr float k_RisingSpeed = 0.05f;

// Asks the collider's attached body first, then a body on the object itself. An object with
// neither counts as standing still, so IsRisingPast then judges by the player's own speed alone.
float VerticalSpeedOf(const GameObject& go) {
    if (auto* c = go.GetComponent<Collider2D>())
        if (Rigidbody2D* body = c->attachedRigidbody()) return body->velocity().y;
    if (auto* body = go.GetComponent<Rigidbody2D>()) return body->velocity().y;
    return 0;
}
} // namespace

PlayerCtrl::PlayerCtrl() : whatIsGround(Layers::Mask({"Ground", "Platform"})) {}

void PlayerCtrl::Describe(Describer& d) {
    d.Field("fallMultiplier", fallMultiplier, AtLeast(0));
    d.Field("lowJumpMultipler", lowJumpMultipler, AtLeast(0));
    d.Field("jumpVelocity", jumpVelocity, AtLeast(0));
    d.Field("moveSpeed", moveSpeed, AtLeast(0));
    d.Field("groundCheck", groundCheck);
    d.Field("whatIsGround", whatIsGround);
    d.Field("boxWidth", boxWidth, AtLeast(0));
    d.Field("boxHeight", boxHeight, AtLeast(0));
    d.Field("delayForDoubleJump", delayForDoubleJump, AtLeast(0));
    d.Field("leftBulletSpawnPos", leftBulletSpawnPos);
    d.Field("rightBulletSpawnPos", rightBulletSpawnPos);
    d.Field("leftBullet", leftBullet);
    d.Field("rightBullet", rightBullet);
    d.Field("SFXOn", SFXOn);
    d.Field("canFire", canFire);
    d.Field("fireRate", fireRate, AtLeast(0));
    d.Field("isStuck", isStuck);
    d.Field("magnetArea", magnetArea);
    d.Field("reduceAmmo", reduceAmmo);
    d.Field("triggerCollider", triggerCollider);
    d.ReadOnly("knockback", knockback);
    d.ReadOnly("knockbackLength", knockbackLength);
    d.ReadOnly("knockbackCount", knockbackCount);
    d.ReadOnly("rb", rb);
    d.Field("anim", anim);
    d.Field("sr", sr);
    d.ReadOnly("dbox", dbox);
    d.ReadOnly("bossdbox", bossdbox);
    d.Field("isJumping", isJumping);
    d.Field("canDoubleJump", canDoubleJump);
    d.Field("leftPressed", leftPressed);
    d.Field("rightPressed", rightPressed);
    d.ReadOnly("fireNow", fireNow);
    d.ReadOnly("springVelocity", springVelocity);
    d.Field("isGrounded", isGrounded);
    d.ReadOnly("MagnetTimer", MagnetTimer);
    d.ReadOnly("OnSpring", OnSpring);
    d.Field("isFalling", isFalling);

    d.Call("MoveHorizontal", &PlayerCtrl::MoveHorizontal);
    d.Call("StopMoving", &PlayerCtrl::StopMoving);
    d.Call("ShowFalling", &PlayerCtrl::ShowFalling);
    d.Call("Jump", &PlayerCtrl::Jump);
    d.Call("EnableDoubleJump", &PlayerCtrl::EnableDoubleJump);
    d.Call("SpringJump", &PlayerCtrl::SpringJump);
    d.Call("DeactivateDialog", &PlayerCtrl::DeactivateDialog);
    d.Call("MobileMoveLeft", &PlayerCtrl::MobileMoveLeft);
    d.Call("MobileMoveRight", &PlayerCtrl::MobileMoveRight);
    d.Call("MobileMoveStop", &PlayerCtrl::MobileMoveStop);
    d.Call("MobileFireBullets", &PlayerCtrl::MobileFireBullets);
    d.Call("MobileJump", &PlayerCtrl::MobileJump);
    d.Call("Shoot", &PlayerCtrl::RunShoot);
    d.Call("FireBullets", &PlayerCtrl::FireBullets);
    d.Call("PlayerKnock", &PlayerCtrl::PlayerKnock);
    d.Call("MagnetCollector", &PlayerCtrl::MagnetCollector);
}

void PlayerCtrl::OnCreate() {
    if (!instance) instance = this;
}

void PlayerCtrl::OnStart() {
    // Repeats the claim made in OnCreate, for the case that the slot was taken then and has become
    // empty since.
    if (!instance) instance = this;
    rb = GetComponent<Rigidbody2D>();
    if (!rb) Log::Error("PlayerCtrl on " + gameObject().name + " has no Rigidbody2D; the player cannot move");
    if (!anim) anim = gameObject().GetComponentInChildren<Animator>(true);
    if (!sr) sr = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    // A true flipX means facing left. FireBullets and PlayerKnock read the facing from it, so a
    // level that runs to the left has to set it before the first throw or hit.
    if (const LevelState* level = LevelState::Current(); sr && level) sr->flipX = level->moveLeft;
    if (!triggerCollider)
        for (Collider2D* c : gameObject().GetComponents<Collider2D>())
            if (!triggerCollider) triggerCollider = c;
}

GameState PlayerCtrl::LevelNow() const {
    const LevelState* level = LevelState::Current();
    // Without a level the answer is Move, which keeps the player controllable in a scene that has
    // no LevelState.
    return level ? level->currentState.Get() : GameState::Move;
}

bool PlayerCtrl::CanControl() const {
    // The countdown, the death sequence and the finish hold the player still.
    const GameState s = LevelNow();
    return s == GameState::Move || s == GameState::Hurt;
}

void PlayerCtrl::SetState(int state) {
    if (anim) anim->SetInteger("State", state);
}

// ---- the frame -----------------------------------------------------------------------------

bool PlayerCtrl::IsRisingPast(const GameObject& other) const {
    if (!rb) return false;
    // The speed is relative to the surface: on a lift rising at 2, a player also moving at 2 gives
    // 0 and is standing, while one jumping at 5 gives 3, above the limit, and is passing by.
    return rb->velocity().y - VerticalSpeedOf(other) > k_RisingSpeed;
}

bool PlayerCtrl::TestGround() const {
    const Vector3 at = groundCheck ? groundCheck->transform().position() : transform().position();
    for (Collider2D* c : Physics2D::OverlapBoxAll({at.x, at.y}, {boxWidth, boxHeight}, 360, whatIsGround, false)) {
        const GameObject& go = c->gameObject();
        // The player's own colliders and those of its child sensors would otherwise count as
        // ground, if their layer is in the mask, and leave it grounded in mid-air.
        if (&go == &gameObject() || go.IsDescendantOf(&gameObject())) continue;
        // A one-way plank the dog jumps up through is not ground until it lands on it.
        if (c->oneWay && IsRisingPast(go)) continue;
        return true;
    }
    return false;
}

void PlayerCtrl::OnFrame() {
    // Replaces whatever the feet sensor and the contacts stored since the last frame. It runs
    // before the Interact exit, so the flag stays current while the rest of the frame is skipped.
    isGrounded = TestGround();
    if (LevelNow() == GameState::Interact) return;

    const bool control = CanControl();
    if (control && Input::GetButtonDown("Jump")) Jump();
    if (control && Input::GetButtonDown("Fire")) MobileFireBullets();

    const float h = Input::GetAxisRaw("Horizontal");
    // Without input or control the horizontal speed is zeroed every frame. Held on-screen buttons
    // and the knockback therefore have to come after this step, or they would be wiped out.
    if (control && h * moveSpeed != 0) MoveHorizontal(h * moveSpeed);
    else StopMoving();

    ShowFalling();

    // The count is the time left of a push. A Hurt state that came without one, as from
    // HitByEnemyBullet, ends at the next pass through here unless an earlier push is still
    // running.
    if (knockbackCount <= 0) {
        // Only a hit ends here; the finish, a death and the countdown keep their state.
        LevelState* level = LevelState::Current();
        if (level && level->currentState == GameState::Hurt) level->currentState = GameState::Move;
        if (control) {
            // With both buttons held the second call overwrites the first, so the player runs
            // right.
            if (leftPressed) MoveHorizontal(-moveSpeed);
            if (rightPressed) MoveHorizontal(moveSpeed);
        }
    } else {
        // Sets the push velocity anew each frame, because MoveHorizontal or StopMoving above has
        // just replaced it.
        PlayerKnock();
        knockbackCount -= Time::deltaTime();
    }

    if (magnetArea && magnetArea->activeSelf()) {
        MagnetTimer -= Time::deltaTime();
        if (MagnetTimer <= 0) magnetArea->SetActive(false);
    }
}

void PlayerCtrl::OnLateFrame() {
    if (!m_Platform) {
        m_Platform.Reset();
        return;
    }
    // Follow the platform by exactly its movement this frame, so the dog neither slides on it
    // nor sinks into it. A platform moved by the physics world pushes the dog up and down
    // itself; only one moved by its transform needs the vertical part too.
    const Vector3 now = m_Platform->transform().position();
    // Only the difference is applied: a platform that was at x 4.0 and is now at 4.1 carries the
    // dog by 0.1, wherever on it the dog stands.
    Vector3 delta = now - m_PlatformLastPosition;
    m_PlatformLastPosition = now;
    if (auto* c = m_Platform->GetComponent<Collider2D>())
        if (Rigidbody2D* body = c->attachedRigidbody(); body && glm::length(body->velocity()) > 0) delta.y = 0;
    if (delta.x != 0 || delta.y != 0) transform().Translate({delta.x, delta.y, 0});
}

void PlayerCtrl::SetPlatform(GameObject* platformObject) {
    m_Platform = platformObject;
    // Stored at the moment of mounting, so the first OnLateFrame sees only what the platform
    // travelled since. Otherwise the step would be measured from an older position, perhaps
    // another platform's, and the dog would jump across the level.
    if (platformObject) m_PlatformLastPosition = platformObject->transform().position();
}

// ---- movement ------------------------------------------------------------------------------

void PlayerCtrl::MoveHorizontal(float playerSpeed) {
    // The vertical speed is passed through, so running in the air does not disturb a jump or a
    // fall.
    if (rb) rb->SetVelocity({playerSpeed, rb->velocity().y});
    if (sr) {
        // A speed of exactly 0 matches neither test and leaves the facing as it was.
        if (playerSpeed < 0) sr->flipX = true;
        else if (playerSpeed > 0) sr->flipX = false;
    }
    // A jump or spring flight keeps its own animation; running shows again once both flags are
    // cleared.
    if (!isJumping && !OnSpring) SetState(k_StateRunning);
}

void PlayerCtrl::StopMoving() {
    if (rb) rb->SetVelocity({0, rb->velocity().y});
    if (!isJumping && !OnSpring) SetState(k_StateStanding);
}

// Makes the jump arc less floaty by adding extra gravity in two cases: while falling, and while
// rising without Jump held. With lowJumpMultipler above 1, a short tap thus gives a lower jump
// than a long press.
void PlayerCtrl::ShowFalling() {
    if (isGrounded) {
        if (!isJumping) isFalling = false;
    } else if (rb) {
        const Vector2 v = rb->velocity();
        // Zero means no shaping, as when rising with Jump held or at the very top. With gravity
        // -10, a frame of 0.02 s and a multiplier of 2.5, the added step is -10 * 1.5 * 0.02 =
        // -0.3; the world's own -0.2 brings it to -0.5, which is 2.5 times gravity.
        float m = 0;
        if (v.y < 0) {
            isFalling = true;
            SetState(k_StateFalling);
            m = fallMultiplier;
        } else if (v.y > 0 && !Input::GetButton("Jump")) {
            SetState(k_StateJumping);
            isJumping = true;
            m = lowJumpMultipler;
        }
        // On top of the world's own gravity: the body falls with m times gravity.
        if (m != 0) rb->SetVelocity(v + Vector2(0, Physics2D::gravity().y * (m - 1) * Time::deltaTime()));
    }
    // Jump() sets isGrounded to false, so a jump begun earlier in this frame is not cancelled
    // here.
    if (isGrounded && isJumping) isJumping = false;
}

void PlayerCtrl::Jump() {
    // The pause panel holds the game: a key or pad jump behind it neither jumps nor lets the
    // clock run (the panel's own buttons resume).
    if (const LevelState* now = LevelState::Current(); now && now->ui.panelPause && now->ui.panelPause->activeSelf()) return;
    // A jump closes the dialogue box last touched (the box paused the game), in any state.
    for (Ref<DialogueBox>* box : {&dbox, &bossdbox}) {
        // The box kinds have separate slots and either may be empty; an empty one is passed over
        // without touching the pause.
        if (!*box) continue;
        if (LevelState* level = LevelState::Current()) {
            level->isPaused = false;
            if (level->ui.pauseButton) level->ui.pauseButton->interactable = true;
        }
        DeactivateDialog();
    }
    // Tested after the loop rather than before it, so a box can still be closed while the player
    // is held still.
    if (!CanControl() || !rb) return;

    const float vx = rb->velocity().x;
    const Vector3 at = transform().position();
    if (isGrounded) {
        isFalling = false;
        isJumping = true;
        // Locked until the delayed EnableDoubleJump below, so a quick second press is not taken
        // for a double jump.
        canDoubleJump = false;
        // The run speed is kept, so the take-off never stalls for a physics step.
        rb->SetVelocity({vx, static_cast<float>(jumpVelocity)});
        SetState(k_StateJumping);
        if (AudioCtrl::instance) AudioCtrl::instance->PlayerJump(at);
        // The name is the one Describe registers for the method; keep the two alike when renaming.
        Invoke("EnableDoubleJump", delayForDoubleJump);
        // The dog has left the ground; this frame's later steps must not see it grounded.
        isGrounded = false;
        return;
    }
    if (canDoubleJump) {
        isFalling = false;
        // Sets the vertical speed instead of adding to it, so the second jump has full strength
        // even in a fall: from -6 it goes straight to jumpVelocity.
        rb->SetVelocity({vx, static_cast<float>(jumpVelocity)});
        SetState(k_StateJumping);
        if (AudioCtrl::instance) AudioCtrl::instance->PlayerJump(at);
        canDoubleJump = false;
    }
}

void PlayerCtrl::EnableDoubleJump() { canDoubleJump = true; }

void PlayerCtrl::DeactivateDialog() {
    if (!gameObject().CompareTag("Player")) return;
    if (dbox) dbox->ActiveDialog();
    if (bossdbox) bossdbox->ActiveDialog();
}

void PlayerCtrl::SpringJump(Ref<GameObject> springGO) {
    // Together with isJumping this keeps MoveHorizontal and StopMoving from replacing the jump
    // animation during the flight.
    OnSpring = true;
    isFalling = false;
    SetState(k_StateJumping);
    isJumping = true;
    // Unlike a jump from the ground, a spring allows the extra jump at once, with no delay.
    canDoubleJump = true;
    if (!rb) return;
    rb->SetVelocity({0, 0});
    const float length = springVelocity * static_cast<float>(jumpVelocity);
    const float angle = springGO ? glm::radians(AngleZ(springGO->transform().rotation())) : 0.0f;
    // Launches along the spring's own up direction: at 0 degrees the velocity is (0, length), at
    // 90 degrees (-length, 0), which is to the left. A missing spring counts as 0 degrees,
    // straight up.
    rb->SetVelocity({-std::sin(angle) * length, std::cos(angle) * length});
    if (AudioCtrl::instance) AudioCtrl::instance->PlayerJump(transform().position());
}

void PlayerCtrl::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject) return;
    const GameObject& other = *collision.gameObject;
    // Hits land on the body; the sensors' contacts are theirs.
    if (collision.otherCollider && collision.otherCollider->isTrigger) return;
    if (other.CompareTag("Ground")) {
        // Only ground under the feet lands the dog; a wall or a ceiling of ground tiles does not.
        bool below = collision.contacts.empty();
        // For a unit normal, y above 0.5 means less than 60 degrees away from straight up, so
        // moderate slopes count as floor while a wall, with y 0, does not. A collision that lists
        // no contact points is taken as ground below.
        for (const ContactPoint2D& p : collision.contacts)
            if (p.normal.y > 0.5f) below = true;
        if (below) {
            isJumping = false;
            isGrounded = true;
            OnSpring = false;
            isFalling = false;
        }
    } else if (other.CompareTag("Spring")) {
        isJumping = false;
        isGrounded = false;
        OnSpring = true;
        isFalling = false;
    } else if (other.CompareTag("Platform")) {
        // Landing on a platform after a spring ends the spring flight as ground does.
        for (const ContactPoint2D& p : collision.contacts)
            if (p.normal.y > 0.5f) OnSpring = false;
    }
    if (other.CompareTag("Enemy")) HitByEnemy(*collision.gameObject);
    else if (other.CompareTag("EnemyBullet")) HitByEnemyBullet(*collision.gameObject);
    else if (other.CompareTag("Boss")) HitByBoss(*collision.gameObject);
}

// ---- the on-screen controls ----------------------------------------------------------------

void PlayerCtrl::MobileMoveLeft() { leftPressed = true; }
void PlayerCtrl::MobileMoveRight() { rightPressed = true; }

void PlayerCtrl::MobileMoveStop() {
    // Both flags fall together, so letting go of one button while the other is held also ends the
    // run.
    leftPressed = false;
    rightPressed = false;
    StopMoving();
}

void PlayerCtrl::MobileFireBullets() {
    // No bone hangs in the air while the clock stands still (a dialogue box, the pause panel).
    if (const LevelState* level = LevelState::Current(); level && level->isPaused) return;
    // fireNow is false while an earlier throw is cooling down; a press in that time is dropped,
    // not queued.
    if (fireNow) StartRoutine(Shoot());
}

void PlayerCtrl::MobileJump() { Jump(); }

// ---- combat --------------------------------------------------------------------------------

Routine PlayerCtrl::Shoot() {
    FireBullets();
    // Closes the gate for fireRate seconds, so the value is a pause between throws and not a count
    // per second: 0.5 allows about two a second. The pause also follows an attempt in which
    // FireBullets threw nothing.
    fireNow = false;
    co_await Seconds(fireRate);
    fireNow = true;
}

// Starts a throw without the pause and cooldown tests, which are made in MobileFireBullets.
void PlayerCtrl::RunShoot() { StartRoutine(Shoot()); }

void PlayerCtrl::FireBullets() {
    DataCtrl* store = DataCtrl::Instance();
    if (!store || !canFire) return;
    GameData& g = store->gameData();
    const bool facingLeft = sr && sr->flipX;
    const std::shared_ptr<Template>& bullet = facingLeft ? leftBullet : rightBullet;
    const Ref<GameObject>& spawnPos = facingLeft ? leftBulletSpawnPos : rightBulletSpawnPos;
    if (!bullet) {
        Log::Warning("PlayerCtrl: no bone template to throw");
        return;
    }
    // Unlimited bones throw with an empty stock too (else a boss level can become unwinnable);
    // counted bones need enough stock for the bone's cost.
    const Vector3 at = spawnPos ? spawnPos->transform().position() : transform().position();
    // Leaves before anything is created when the stock is empty. The real cost is known only from
    // the created bone, so a second test has to follow.
    if (!g.UnlimitedBones && g.bones <= 0) return;
    GameObject* bone = Instantiate(*bullet, at);
    if (!bone) return;
    auto* bc = bone->GetComponent<PlayerBulletCtrl>();
    const int cost = bc ? bc->boneCost : 1;
    // With 1 bone left and a cost of 2, the first test passes and this one fails: the new bone is
    // removed again and nothing is charged.
    if (!g.UnlimitedBones && g.bones < cost) {
        Engine::Instance().Destroy(bone);
        return;
    }
    LevelState* level = LevelState::Current();
    // A level does the charging itself; without one the stock is lowered directly, and only when
    // bones are counted.
    if (level) level->ReduceBones(cost);
    else if (!g.UnlimitedBones) g.bones = AddCapped(g.bones, -static_cast<std::int64_t>(cost));
    if (reduceAmmo) reduceAmmo->Raise();
    if (level) level->RefreshUI();
    if (AudioCtrl::instance) AudioCtrl::instance->FireBullets(transform().position());
}

// A true result guarantees that LevelState::Current() is not null, and HitByEnemyBullet and
// HitByBoss rely on that when they dereference it. Hurt is not ruled out, so a further hit during
// that state counts unless the level is invincible.
bool PlayerCtrl::CanBeHurt() {
    const LevelState* level = LevelState::Current();
    if (!level) return false;
    const GameState s = level->currentState;
    return !level->invincible && s != GameState::Loading && s != GameState::Win;
}

void PlayerCtrl::StartKnockback() {
    const LevelState* level = LevelState::Current();
    // The state is tested again because callers may have run PlayerDamage just before, and no push
    // may start in Loading.
    if (!level || level->currentState == GameState::Loading) return;
    // Restarts the time instead of adding to it, so repeated hits never stack into a longer push.
    knockbackCount = knockbackLength;
    PlayerKnock();
}

void PlayerCtrl::HitByEnemy(GameObject& other) {
    Enemy* enemy = other.GetComponent<Enemy>();
    LevelState* current = LevelState::Current();
    if (!current) return;
    LevelState& level = *current;
    if (enemy) level.enemyName = enemy->enemyName;
    // An object tagged as an enemy but without an Enemy component counts as alive and does 1
    // damage.
    const bool alive = !enemy || enemy->currentState != EnemyState::dead;
    if (!alive) return;
    if (CanBeHurt()) {
        // Set before PlayerDamage, so this line cannot overwrite a state that the damage leads to.
        level.currentState = GameState::Hurt;
        level.PlayerDamage(enemy ? enemy->damage : 1);
        StartKnockback();
    } else if (level.currentState == GameState::Hurt && knockbackCount <= 0) {
        // The enemy's side of this same contact dealt the hit first; the push still belongs to it.
        StartKnockback();
    }
}

void PlayerCtrl::HitByEnemyBullet(GameObject& other) {
    if (!CanBeHurt()) return;
    int damage = 1;
    if (const EnemyProjectile* bullet = other.GetComponent<EnemyProjectile>()) damage = bullet->Damage();
    else Log::Warning("PlayerCtrl: the enemy projectile " + other.name + " has no EnemyBulletCtrl; it does 1");
    LevelState& level = *LevelState::Current();
    level.currentState = GameState::Hurt;
    level.PlayerDamage(damage);
}

void PlayerCtrl::HitByBoss(GameObject& other) {
    if (!CanBeHurt()) return;
    // The stunned orc boss does no harm.
    if (const StunnableBoss* orc = StunnableBoss::instance.Get(); orc && orc->IsStunned()) return;
    Enemy* enemy = other.GetComponent<Enemy>();
    // The touched collider may belong to a part of the boss, so the parents are searched too; if
    // no Enemy turns up, the hit does 1.
    if (!enemy) enemy = other.GetComponentInParent<Enemy>();
    LevelState& level = *LevelState::Current();
    level.currentState = GameState::Hurt;
    level.PlayerDamage(enemy ? enemy->damage : 1);
    if (enemy) level.enemyName = enemy->enemyName;
    StartKnockback();
}

bool PlayerCtrl::TouchesBody(const Collider2D& other) const {
    for (Collider2D* mine : gameObject().GetComponents<Collider2D>())
        if (mine->enabled() && mine->IsTouching(other)) return true;
    return false;
}

void PlayerCtrl::OnTriggerBegin(Collider2D& other) {
    // The magnet, the head and the stuck sensor are children; their contacts are not the body's.
    if (!TouchesBody(other)) return;
    GameObject& go = other.gameObject();
    if (go.CompareTag("DialogueBox")) {
        // Both slots are emptied first, so a later Jump closes only boxes of the object touched
        // last. If it has several of one kind, the first found keeps the slot.
        dbox.Reset();
        bossdbox.Reset();
        for (DialogueBox* box : go.GetComponents<DialogueBox>()) {
            Ref<DialogueBox>& slot = box->EndsLevel() ? bossdbox : dbox;
            if (!slot) slot = box;
        }
    }
    LevelState* level = LevelState::Current();
    if (go.CompareTag("Water")) {
        // This test differs from CanBeHurt in leaving out invincible: water takes a life from an
        // invincible player as well.
        if (!level || level->currentState == GameState::Loading || level->currentState == GameState::Win) return;
        const Vector3 at = transform().position();
        if (AudioCtrl::instance) AudioCtrl::instance->WaterSplash(at);
        if (GFXCtrl::instance) GFXCtrl::instance->ShowSplash(at);
        level->currentState = GameState::Hurt;
        if (DataCtrl* store = DataCtrl::Instance()) store->gameData().health = 0;
        level->ReduceLife(1);
        level->PlayerDrowned(gameObject().ref());
    } else if (go.CompareTag("Powerup_Bullet")) {
        // A pickup already due for removal may be reported again, for example by a second collider
        // of the body; it must not count twice.
        if (go.IsDestroyRequested()) return;
        canFire = true;
        if (AudioCtrl::instance) AudioCtrl::instance->PowerUp(transform().position());
        // Read before Destroy, so the sparkle does not depend on an object that is being removed.
        const Vector3 pickupAt = go.transform().position();
        Engine::Instance().Destroy(&go);
        if (SFXOn && GFXCtrl::instance) GFXCtrl::instance->ShowBulletSparkle(pickupAt);
    } else if (go.CompareTag("BossKey")) {
        if (level) level->ShowLever();
    }
}

void PlayerCtrl::PlayerKnock() {
    if (!rb) return;
    // The push goes against the facing, not away from the side that was hit: with knockback 5, a
    // player looking left is sent right at 5. Setting the vertical speed to 0 also cuts off a jump
    // or fall in progress.
    const bool facingLeft = sr && sr->flipX;
    rb->SetVelocity({facingLeft ? knockback : -knockback, 0});
}

void PlayerCtrl::MagnetCollector() {
    if (magnetArea) magnetArea->SetActive(true);
    // A pickup while the magnet is already active sets the time back to the full magnetTime
    // instead of extending it; OnFrame counts it down and switches the area off.
    if (DataCtrl* store = DataCtrl::Instance()) MagnetTimer = store->gameData().magnetTime;
}

} // namespace fq
