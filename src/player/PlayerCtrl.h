// The player character: running from the keyboard axis or the on-screen buttons, the ground
// jump and one air jump, spring launches, shaped gravity in the air, ground detection, facing,
// riding platforms and the animator's "State".
#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace fq {

class Rigidbody2D;
class Collider2D;
class Animator;
class SpriteRenderer;
class GameSignal;
class Template;
class DialogueBox;
enum class GameState : std::int32_t;

class PlayerCtrl : public Component {
public:
    /// The animator's "State" values.
    static constexpr int k_StateStanding = 0;
    static constexpr int k_StateFalling = 1;
    static constexpr int k_StateRunning = 2;
    static constexpr int k_StateJumping = 3;

    /// The level's player (the first one registered; tests false once destroyed).
    static inline Ref<PlayerCtrl> instance;

    /// Gravity factor while falling.
    float fallMultiplier = 2.5f;
    /// Gravity factor while rising without the "Jump" button held (always, with touch).
    float lowJumpMultipler = 2.0f;
    /// Upward speed of a jump, units per second.
    std::int32_t jumpVelocity = 8;
    /// Running speed, units per second.
    float moveSpeed = 4;
    /// The point under the feet where the ground box is tested.
    Ref<GameObject> groundCheck;
    /// Layers that count as ground.
    std::uint32_t whatIsGround = 0;
    /// Narrower than the body, so that a wall beside the dog never counts as ground.
    float boxWidth = 0.6f;
    float boxHeight = 0.1f;
    /// Seconds after a ground jump before the air jump is allowed.
    float delayForDoubleJump = 0.1f;
    Ref<GameObject> leftBulletSpawnPos;
    Ref<GameObject> rightBulletSpawnPos;
    std::shared_ptr<Template> leftBullet;
    std::shared_ptr<Template> rightBullet;
    /// When false, no landing dust and no power-up sparkle.
    bool SFXOn = true;
    bool canFire = false;
    float fireRate = 0.5f;
    /// Pressed against something (the stuck sensor, the boss camera); read by the parallax.
    bool isStuck = false;
    Ref<GameObject> magnetArea;
    std::shared_ptr<GameSignal> reduceAmmo;
    Ref<Collider2D> triggerCollider;
    float knockbackCount = 0;
    Ref<Animator> anim;
    Ref<SpriteRenderer> sr;
    bool isJumping = false;
    bool canDoubleJump = false;
    bool leftPressed = false;
    bool rightPressed = false;
    bool isGrounded = false;
    bool isFalling = false;

    PlayerCtrl();
    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnCollisionBegin(const Collision& collision) override;
    void OnTriggerBegin(Collider2D& other) override;

    /// Stops running; keeps the vertical speed.
    void StopMoving();
    /// Launches the player along the spring's up direction and allows an air jump at once.
    void SpringJump(Ref<GameObject> springGO);

    // The on-screen controls.
    void MobileMoveLeft();
    void MobileMoveRight();
    void MobileMoveStop();
    void MobileFireBullets();
    void MobileJump();

    // Combat.
    /// Whether the level state lets anything hurt the player now.
    static bool CanBeHurt();
    void PlayerKnock();
    void MagnetCollector();

    /// The feet sensor reports the platform the player stands on (none when it left it); the
    /// player rides it by following its movement.
    void SetPlatform(GameObject* platform);
    GameObject* platform() const { return m_Platform.Get(); }
    /// Ends a spring flight (landing on a platform ends it as landing on ground does).
    void EndSpringFlight() { OnSpring = false; }
    /// True when the player moves up relative to `other` (it passes through, not lands on it).
    bool IsRisingPast(const GameObject& other) const;

    /// Whether the level state lets the player move and jump now.
    bool CanControl() const;

protected:
    Ref<GameObject> m_Platform;
    Vector3 m_PlatformLastPosition{0, 0, 0};

private:
    void MoveHorizontal(float playerSpeed);
    void ShowFalling();
    void Jump();
    void EnableDoubleJump();
    void DeactivateDialog();
    Routine Shoot();
    void RunShoot();
    void FireBullets();
    bool TestGround() const;
    void SetState(int state);
    /// The running level's state (Move outside a level).
    GameState LevelNow() const;
    /// Reactions to what hurts: enemies, enemy projectiles, bosses.
    void HitByEnemy(GameObject& enemy);
    void HitByEnemyBullet(GameObject& bullet);
    void HitByBoss(GameObject& boss);
    /// Starts the short push away from where the player faces.
    void StartKnockback();
    /// True when the contact is with the player's own body, not with one of its sensors.
    bool TouchesBody(const Collider2D& other) const;

    float knockback = 10;
    float knockbackLength = 0.1f;
    Ref<Rigidbody2D> rb;
    /// The last dialogue boxes touched: an ordinary one (DialogueCtrl) and the boss level's
    /// closing one (BossLevelComplete), either of them none.
    Ref<DialogueBox> dbox;
    Ref<DialogueBox> bossdbox;
    bool fireNow = true;
    float springVelocity = 1.5f;
    float MagnetTimer = 0;
    bool OnSpring = false;
};

} // namespace fq
