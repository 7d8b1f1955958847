// The player's movement: the per-frame loop (ground test, keyboard and on-screen controls,
// shaped gravity, level-state gates), jumps, springs, and riding platforms.
#include "player/PlayerCtrl.h"

#include <cmath>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "level/GameCtrl.h"
#include "objects/AudioCtrl.h"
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

namespace fq {

FQ_REGISTER_COMPONENT(PlayerCtrl);

namespace {
/// Vertical speed (units per second) above which the player counts as moving up past a surface.
constexpr float k_RisingSpeed = 0.05f;

float VerticalSpeedOf(const GameObject& go) {
    if (auto* c = go.GetComponent<Collider2D>())
        if (Rigidbody2D* body = c->attachedRigidbody()) return body->velocity().y;
    if (auto* body = go.GetComponent<Rigidbody2D>()) return body->velocity().y;
    return 0;
}
} // namespace

PlayerCtrl::PlayerCtrl() : whatIsGround(Layers::Mask({"Ground", "Platform"})) {}

void PlayerCtrl::Describe(Describer& d) {
    d.Field("fallMultiplier", fallMultiplier);
    d.Field("lowJumpMultipler", lowJumpMultipler);
    d.Field("jumpVelocity", jumpVelocity);
    d.Field("moveSpeed", moveSpeed);
    d.Field("groundCheck", groundCheck);
    d.Field("whatIsGround", whatIsGround);
    d.Field("boxWidth", boxWidth);
    d.Field("boxHeight", boxHeight);
    d.Field("delayForDoubleJump", delayForDoubleJump);
    d.Field("leftBulletSpawnPos", leftBulletSpawnPos);
    d.Field("rightBulletSpawnPos", rightBulletSpawnPos);
    d.Field("leftBullet", leftBullet);
    d.Field("rightBullet", rightBullet);
    d.Field("SFXOn", SFXOn);
    d.Field("canFire", canFire);
    d.Field("fireRate", fireRate);
    d.Field("isStuck", isStuck);
    d.Field("magnetArea", magnetArea);
    d.Field("reduceAmmo", reduceAmmo);
    d.Field("triggerCollider", triggerCollider);
    d.Field("knockback", knockback);
    d.Field("knockbackLength", knockbackLength);
    d.Field("knockbackCount", knockbackCount);
    d.Field("rb", rb);
    d.Field("anim", anim);
    d.Field("sr", sr);
    d.Field("dbox", dbox);
    d.Field("bossdbox", bossdbox);
    d.Field("isJumping", isJumping);
    d.Field("canDoubleJump", canDoubleJump);
    d.Field("leftPressed", leftPressed);
    d.Field("rightPressed", rightPressed);
    d.Field("fireNow", fireNow);
    d.Field("springVelocity", springVelocity);
    d.Field("isGrounded", isGrounded);
    d.Field("MagnetTimer", MagnetTimer);
    d.Field("OnSpring", OnSpring);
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
    if (!instance) instance = this;
    rb = GetComponent<Rigidbody2D>();
    if (!rb) Log::Error("PlayerCtrl on " + gameObject().name + " has no Rigidbody2D; the player cannot move");
    if (!anim) anim = gameObject().GetComponentInChildren<Animator>(true);
    if (!sr) sr = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    if (sr && GameCtrl::instance) sr->flipX = GameCtrl::instance->moveLeft;
}

GameState PlayerCtrl::LevelState() const {
    return GameCtrl::instance ? GameCtrl::instance->currentState : GameState::Move;
}

bool PlayerCtrl::CanControl() const {
    // The countdown, the death sequence and the finish hold the player still.
    const GameState s = LevelState();
    return s == GameState::Move || s == GameState::Hurt;
}

void PlayerCtrl::SetState(int state) {
    if (anim) anim->SetInteger("State", state);
}

// ---- the frame -----------------------------------------------------------------------------

bool PlayerCtrl::IsRisingPast(const GameObject& other) const {
    if (!rb) return false;
    return rb->velocity().y - VerticalSpeedOf(other) > k_RisingSpeed;
}

bool PlayerCtrl::TestGround() const {
    const Vector3 at = groundCheck ? groundCheck->transform().position() : transform().position();
    for (Collider2D* c : Physics2D::OverlapBoxAll({at.x, at.y}, {boxWidth, boxHeight}, 360, whatIsGround, false)) {
        const GameObject& go = c->gameObject();
        if (&go == &gameObject() || go.IsDescendantOf(&gameObject())) continue;
        // A one-way plank the dog jumps up through is not ground until it lands on it.
        if (c->oneWay && IsRisingPast(go)) continue;
        return true;
    }
    return false;
}

void PlayerCtrl::OnFrame() {
    isGrounded = TestGround();
    if (LevelState() == GameState::Interact) return;

    const bool control = CanControl();
    if (control && Input::GetButtonDown("Jump")) Jump();
    if (control && Input::GetButtonDown("Fire")) MobileFireBullets();

    const float h = Input::GetAxisRaw("Horizontal");
    if (control && h * moveSpeed != 0) MoveHorizontal(h * moveSpeed);
    else StopMoving();

    ShowFalling();

    if (knockbackCount <= 0) {
        // Only a hit ends here; the finish, a death and the countdown keep their state.
        if (GameCtrl::instance && GameCtrl::instance->currentState == GameState::Hurt)
            GameCtrl::instance->currentState = GameState::Move;
        if (control) {
            if (leftPressed) MoveHorizontal(-moveSpeed);
            if (rightPressed) MoveHorizontal(moveSpeed);
        }
    } else {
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
    Vector3 delta = now - m_PlatformLastPosition;
    m_PlatformLastPosition = now;
    if (auto* c = m_Platform->GetComponent<Collider2D>())
        if (Rigidbody2D* body = c->attachedRigidbody(); body && glm::length(body->velocity()) > 0) delta.y = 0;
    if (delta.x != 0 || delta.y != 0) transform().Translate({delta.x, delta.y, 0});
}

void PlayerCtrl::SetPlatform(GameObject* platformObject) {
    m_Platform = platformObject;
    if (platformObject) m_PlatformLastPosition = platformObject->transform().position();
}

// ---- movement ------------------------------------------------------------------------------

void PlayerCtrl::MoveHorizontal(float playerSpeed) {
    if (rb) rb->SetVelocity({playerSpeed, rb->velocity().y});
    if (sr) {
        if (playerSpeed < 0) sr->flipX = true;
        else if (playerSpeed > 0) sr->flipX = false;
    }
    if (!isJumping && !OnSpring) SetState(k_StateRunning);
}

void PlayerCtrl::StopMoving() {
    if (rb) rb->SetVelocity({0, rb->velocity().y});
    if (!isJumping && !OnSpring) SetState(k_StateStanding);
}

void PlayerCtrl::ShowFalling() {
    if (isGrounded) {
        if (!isJumping) isFalling = false;
    } else if (rb) {
        const Vector2 v = rb->velocity();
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
    if (isGrounded && isJumping) isJumping = false;
}

void PlayerCtrl::Jump() {
    // A jump closes the dialogue box last touched (the box paused the game), in any state.
    for (Ref<Component>* box : {&dbox, &bossdbox}) {
        if (!*box) continue;
        if (GameCtrl::instance) {
            GameCtrl::instance->isPaused = false;
            if (GameCtrl::instance->ui.pauseButton) GameCtrl::instance->ui.pauseButton->interactable = true;
        }
        DeactivateDialog();
    }
    if (!CanControl() || !rb) return;

    const float vx = rb->velocity().x;
    const Vector3 at = transform().position();
    if (isGrounded) {
        isFalling = false;
        isJumping = true;
        canDoubleJump = false;
        // The run speed is kept, so the take-off never stalls for a physics step.
        rb->SetVelocity({vx, static_cast<float>(jumpVelocity)});
        SetState(k_StateJumping);
        if (AudioCtrl::instance) AudioCtrl::instance->PlayerJump(at);
        Invoke("EnableDoubleJump", delayForDoubleJump);
        // The dog has left the ground; this frame's later steps must not see it grounded.
        isGrounded = false;
        return;
    }
    if (canDoubleJump) {
        isFalling = false;
        rb->SetVelocity({vx, static_cast<float>(jumpVelocity)});
        SetState(k_StateJumping);
        if (AudioCtrl::instance) AudioCtrl::instance->PlayerJump(at);
        canDoubleJump = false;
    }
}

void PlayerCtrl::EnableDoubleJump() { canDoubleJump = true; }

void PlayerCtrl::DeactivateDialog() {
    if (!gameObject().CompareTag("Player")) return;
    if (dbox) dbox->CallOperation("ActiveDialog");
    if (bossdbox) bossdbox->CallOperation("ActiveDialog");
}

void PlayerCtrl::SpringJump(Ref<GameObject> springGO) {
    OnSpring = true;
    isFalling = false;
    SetState(k_StateJumping);
    isJumping = true;
    canDoubleJump = true;
    if (!rb) return;
    rb->SetVelocity({0, 0});
    const float length = springVelocity * static_cast<float>(jumpVelocity);
    const float angle = springGO ? glm::radians(AngleZ(springGO->transform().rotation())) : 0.0f;
    rb->SetVelocity({-std::sin(angle) * length, std::cos(angle) * length});
    if (AudioCtrl::instance) AudioCtrl::instance->PlayerJump(transform().position());
}

void PlayerCtrl::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject) return;
    const GameObject& other = *collision.gameObject;
    if (other.CompareTag("Ground")) {
        // Only ground under the feet lands the dog; a wall or a ceiling of ground tiles does not.
        bool below = collision.contacts.empty();
        for (const ContactPoint2D& p : collision.contacts)
            if (p.normal.y > 0.5f) below = true;
        if (!below) return;
        isJumping = false;
        isGrounded = true;
        OnSpring = false;
        isFalling = false;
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
}

// ---- the on-screen controls ----------------------------------------------------------------

void PlayerCtrl::MobileMoveLeft() { leftPressed = true; }
void PlayerCtrl::MobileMoveRight() { rightPressed = true; }

void PlayerCtrl::MobileMoveStop() {
    leftPressed = false;
    rightPressed = false;
    StopMoving();
}

void PlayerCtrl::MobileFireBullets() {
    if (fireNow) StartRoutine(Shoot());
}

void PlayerCtrl::MobileJump() { Jump(); }

// ---- combat --------------------------------------------------------------------------------

Routine PlayerCtrl::Shoot() {
    FireBullets();
    fireNow = false;
    co_await Seconds(fireRate);
    fireNow = true;
}

void PlayerCtrl::RunShoot() { StartRoutine(Shoot()); }

void PlayerCtrl::FireBullets() { Log::Info("PlayerCtrl.FireBullets is not built yet"); }

void PlayerCtrl::PlayerKnock() {
    if (!rb) return;
    const bool facingLeft = sr && sr->flipX;
    rb->SetVelocity({facingLeft ? knockback : -knockback, 0});
}

void PlayerCtrl::MagnetCollector() {
    if (magnetArea) magnetArea->SetActive(true);
    if (DataCtrl* store = DataCtrl::Instance()) MagnetTimer = store->gameData().magnetTime;
}

} // namespace fq
