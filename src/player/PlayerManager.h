// A second, self-contained character controller driven by the arrow keys or on-screen buttons:
// walking, a jump force with no ground test, mirroring the whole object to face its way, and the
// animator's "State". It shares nothing with PlayerCtrl; a scene may use it for a simple figure.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class Animator;
class Rigidbody2D;

class PlayerManager : public Component {
public:
    /// The animator's "State" values, as for the player.
    static constexpr int k_StateStanding = 0;
    static constexpr int k_StateFalling = 1;
    static constexpr int k_StateRunning = 2;
    static constexpr int k_StateJumping = 3;

    /// Running speed, units per second.
    float speedX = 0;
    /// Vertical force of a jump, newtons over one physics step.
    float jumpSpeedY = 0;
    bool facingRight = true;
    bool Jumping = false;
    /// The current horizontal speed command.
    float speed = 0;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    void OnCollisionBegin(const Collision& collision) override;

    // For on-screen buttons.
    void WalkLeft();
    void WalkRight();
    void StopMoving();
    /// Adds the jump force again on every press: there is no ground test.
    void Jump();

private:
    void MovePlayer(float playerSpeed);
    void HandleJumpAndFall();
    void Flip();
    void SetState(int state);

    Ref<Animator> anim;
    Ref<Rigidbody2D> rb;
};

} // namespace fq
