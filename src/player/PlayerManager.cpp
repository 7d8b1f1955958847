/*
 * Each frame turns a horizontal speed command into body velocity, an animator state and a facing
 * direction. The left and right keys and the walk buttons only write that command, and the next
 * frame update applies it. The jump flag decides which step picks the animation: walking while it
 * is clear, jump and fall while it is set. Jumping raises the flag, and a collision with an object
 * tagged "GROUND" clears it.
 */
#include "player/PlayerManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"

namespace fq {

FQ_REGISTER_COMPONENT(PlayerManager);

void PlayerManager::Describe(Describer& d) {
    d.Field("speedX", speedX);
    d.Field("jumpSpeedY", jumpSpeedY);
    d.Field("facingRight", facingRight);
    d.Field("Jumping", Jumping);
    d.Field("speed", speed);
    d.ReadOnly("anim", anim);
    d.ReadOnly("rb", rb);
    d.Call("WalkLeft", &PlayerManager::WalkLeft);
    d.Call("WalkRight", &PlayerManager::WalkRight);
    d.Call("StopMoving", &PlayerManager::StopMoving);
    d.Call("Jump", &PlayerManager::Jump);
}

void PlayerManager::OnStart() {
    anim = gameObject().GetComponentInChildren<Animator>(true);
    rb = GetComponent<Rigidbody2D>();
    if (!rb) Log::Error("PlayerManager has no Rigidbody2D on its object; it cannot move", this);
    facingRight = true;
}

// Movement runs before the keys are read, so an arrow pressed in this frame changes velocity and
// facing in the next one.
void PlayerManager::OnFrame() {
    MovePlayer(speed);
    HandleJumpAndFall();
    Flip();
    if (Input::GetKeyDown("Left")) speed = -speedX;
    if (Input::GetKeyUp("Left")) speed = 0;
    if (Input::GetKeyDown("Right")) speed = speedX;
    if (Input::GetKeyUp("Right")) speed = 0;
    if (Input::GetKeyDown("Up")) Jump();
}

void PlayerManager::SetState(int state) {
    if (anim) anim->SetInteger("State", state);
}

void PlayerManager::MovePlayer(float playerSpeed) {
    if (playerSpeed != 0 && !Jumping) SetState(k_StateRunning);
    if (playerSpeed == 0 && !Jumping) SetState(k_StateStanding);
    // The vertical speed is passed back unchanged, so walking does not cancel gravity or a jump in
    // progress.
    if (rb) rb->SetVelocity({speed, rb->velocity().y});
}

void PlayerManager::HandleJumpAndFall() {
    if (!Jumping) return;
    // Zero vertical speed counts as falling, so the very top of a jump already shows the falling
    // state.
    SetState(rb && rb->velocity().y > 0 ? k_StateJumping : k_StateFalling);
}

void PlayerManager::Flip() {
    // Speed 0 matches neither case and keeps the last facing. With speedX 3, walking left from
    // facing right turns scale x from 2 to -2 once; the updated flag stops a second turn next
    // frame.
    if ((speed > 0 && !facingRight) || (speed < 0 && facingRight)) {
        facingRight = !facingRight;
        // The whole object turns round (children and colliders with it), not only the sprite.
        Vector3 scale = transform().localScale();
        scale.x = -scale.x;
        transform().SetLocalScale(scale);
    }
}

void PlayerManager::Jump() {
    Jumping = true;
    if (rb) rb->AddForce({rb->velocity().x, jumpSpeedY}, ForceMode::Force);
    SetState(k_StateJumping);
}

void PlayerManager::OnCollisionBegin(const Collision& collision) {
    // Its own ground tag, upper case: the levels' ground for PlayerCtrl is tagged "Ground".
    if (!collision.gameObject || !collision.gameObject->CompareTag("GROUND")) return;
    Jumping = false;
    SetState(k_StateStanding);
}

void PlayerManager::WalkLeft() { speed = -speedX; }
void PlayerManager::WalkRight() { speed = speedX; }
void PlayerManager::StopMoving() { speed = 0; }

} // namespace fq
