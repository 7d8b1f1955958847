// Dialogue triggers: open the shared box once per level load, hold the clock, close on a jump.
#include "level/DialogueCtrl.h"

#include "level/GameCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "player/PlayerCtrl.h"
#include "player/PowerUpCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(DialogueCtrl);

void DialogueCtrl::Describe(Describer& d) {
    d.Field("dBox", dBox);
    d.Field("dText", dText);
    d.Field("dialogActive", dialogActive);
    d.Field("dialogUsed", dialogUsed);
    d.Field("dialogueText", dialogueText);
    d.ReadOnly("playerCtrl", playerCtrl);
    d.ReadOnly("powerupCtrl", powerupCtrl);
    d.Call("ActiveDialog", &DialogueCtrl::ActiveDialog);
    d.Call("Dismiss", &DialogueCtrl::Dismiss);
}

void DialogueCtrl::OnStart() {
    Engine& engine = Engine::Instance();
    playerCtrl = engine.FindObjectOfType<PlayerCtrl>(true);
    powerupCtrl = engine.FindObjectOfType<PowerUpCtrl>(true);
    // A box that cannot show its words must not stop the game either.
    if (!dBox || !dText)
        Log::Error("Level check: the dialogue " + gameObject().name + " has no " + (dBox ? "dText" : "dBox") +
                   "; it never opens");
}

void DialogueCtrl::OnTriggerBegin(Collider2D& other) { Open(other); }
void DialogueCtrl::OnTriggerStay(Collider2D& other) { Open(other); }

void DialogueCtrl::Open(Collider2D& other) {
    if (dialogUsed || !dBox || !dText) return;
    if (other.isTrigger || !other.gameObject().CompareTag("Player")) return;
    GameCtrl* level = GameCtrl::instance.Get();
    // Only while the level runs: a box opened in the step of a lethal hit, in a countdown or
    // behind a panel would hold the clock where no jump can reach it. Another open box (or the
    // pause panel) goes first.
    if (!level || level->currentState != GameState::Move || level->isPaused) return;

    dText->text = dialogueText;
    dBox->SetActive(true);
    level->isPaused = true;
    if (level->ui.pauseButton) level->ui.pauseButton->interactable = false;
    dialogActive = true;
    dialogUsed = true;
    PlayerCtrl* player = other.gameObject().GetComponent<PlayerCtrl>();
    if (!player) player = playerCtrl.Get();
    if (player) player->MobileMoveStop();
}

void DialogueCtrl::ActiveDialog() {
    if (!dialogActive || !dialogUsed) return;
    dialogActive = false;
    if (dBox) dBox->SetActive(false);
    OnClosed();
}

void DialogueCtrl::Dismiss() {
    if (!dialogActive) return;
    dialogActive = false;
    dialogUsed = false;
    if (dBox) dBox->SetActive(false);
}

} // namespace fq
