// A dialogue trigger (an object tagged "DialogueBox") as the player sees it: the player remembers
// the boxes it touched last, and its next jump closes them and lets the game clock run again.
// DialogueCtrl and BossLevelComplete implement it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class DialogueBox : public Component {
public:
    /// Hides the box if it was opened; the player's jump calls it on an unopened box too.
    virtual void ActiveDialog() = 0;
    /// True for the boss level's closing dialogue (BossLevelComplete), whose close ends the level;
    /// the player keeps that one apart from an ordinary dialogue (DialogueCtrl).
    virtual bool EndsLevel() const = 0;
};

} // namespace fq
