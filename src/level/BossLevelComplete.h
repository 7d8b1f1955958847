// The boss level's closing dialogue (shown when the cage opens): once the player's jump closes
// it, the level is won at once and its complete screen follows 3 s later.
#pragma once
#include "level/DialogueCtrl.h"

namespace fq {

class BossLevelComplete : public DialogueCtrl {
public:
    /// Seconds of game time from closing the box to the level's completion.
    static constexpr float k_CompleteDelay = 3.0f;

    void Describe(Describer& d) override;
    bool EndsLevel() const override { return true; }

protected:
    void OnClosed() override;

private:
    /// The delayed call "LevelComplete".
    void LevelComplete();
};

} // namespace fq
