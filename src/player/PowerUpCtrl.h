// Hides and shows the on-screen buttons (for the HUD's own events); the jump button comes back
// on its own 1.5 s of real time after hiding, even while the game clock stands still.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace fq {

class PowerUpCtrl : public Component {
public:
    Ref<GameObject> moveLeft;
    Ref<GameObject> moveRight;
    Ref<GameObject> Fire;
    Ref<GameObject> jump;

    void Describe(Describer& d) override;
    void OnCreate() override;

    void DisableButtons();
    void EnableButtons();

private:
    Routine ResetJump();
    void RunResetJump();
    bool isAlreadyActive = false;
};

} // namespace fq
