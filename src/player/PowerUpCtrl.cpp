// Hides and shows the on-screen buttons.
#include "player/PowerUpCtrl.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(PowerUpCtrl);

namespace {
constexpr double k_JumpBackRealSeconds = 1.5;
}

void PowerUpCtrl::Describe(Describer& d) {
    d.Field("moveLeft", moveLeft);
    d.Field("moveRight", moveRight);
    d.Field("Fire", Fire);
    d.Field("jump", jump);
    d.ReadOnly("isAlreadyActive", isAlreadyActive);
    d.Call("DisableButtons", &PowerUpCtrl::DisableButtons);
    d.Call("EnableButtons", &PowerUpCtrl::EnableButtons);
    d.Call("ResetJump", &PowerUpCtrl::RunResetJump);
}

void PowerUpCtrl::OnCreate() {
    Engine& e = Engine::Instance();
    moveLeft = e.Find("btn_move_left", true);
    moveRight = e.Find("btn_move_right", true);
    Fire = e.Find("btn_fire", true);
    jump = e.Find("btn_jump", true);
}

void PowerUpCtrl::DisableButtons() {
    if (moveLeft) moveLeft->SetActive(false);
    if (moveRight) moveRight->SetActive(false);
    if (jump) jump->SetActive(false);
    // Fire is noted only if it was showing, so enabling the buttons does not reveal one that was
    // hidden all along. A second disable finds it hidden and leaves the note set.
    if (Fire && Fire->activeInHierarchy()) {
        isAlreadyActive = true;
        Fire->SetActive(false);
    }
    StartRoutine(ResetJump());
}

void PowerUpCtrl::EnableButtons() {
    if (moveLeft) moveLeft->SetActive(true);
    if (moveRight) moveRight->SetActive(true);
    if (isAlreadyActive && Fire) Fire->SetActive(true);
}

// The wait counts real seconds, so a paused game clock does not hold it up. The button is tested
// after the wait because it may be destroyed meanwhile.
Routine PowerUpCtrl::ResetJump() {
    co_await RealSeconds(k_JumpBackRealSeconds);
    if (jump) jump->SetActive(true);
}

// Calling ResetJump alone just yields a routine; this wrapper hands it to StartRoutine, so the
// call registered by name needs no return value.
void PowerUpCtrl::RunResetJump() { StartRoutine(ResetJump()); }

} // namespace fq
