// A dialogue trigger (a sign): the first time the player runs into it while the level runs, its
// text shows in the HUD's dialogue box and the game clock stands still until the player jumps.
// BossLevelComplete is the boss level's closing dialogue: its close ends the level.
#pragma once
#include <string>

#include "level/DialogueBox.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fq {

class PlayerCtrl;
class PowerUpCtrl;

class DialogueCtrl : public DialogueBox {
public:
    /// The dialogue box (shared by the level's signs) and its text widget.
    Ref<GameObject> dBox;
    Ref<Text> dText;
    /// The box is open now.
    bool dialogActive = false;
    /// The dialogue has run; it runs once per level load.
    bool dialogUsed = false;
    /// The words to show.
    std::string dialogueText;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;
    /// A player already inside the trigger when the level could not open it (a hit, a countdown)
    /// opens it as soon as the level runs again.
    void OnTriggerStay(Collider2D& other) override;

    void ActiveDialog() override;
    bool EndsLevel() const override { return false; }
    /// Closes an open box without its effects and lets it run again (the death sequence: the
    /// player never closed it).
    void Dismiss();

protected:
    /// After the player's jump closed an open box.
    virtual void OnClosed() {}

private:
    void Open(Collider2D& other);

    Ref<PlayerCtrl> playerCtrl;
    Ref<PowerUpCtrl> powerupCtrl;
};

} // namespace fq
