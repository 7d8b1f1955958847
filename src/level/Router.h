// The pause panel's buttons reach the level controller and the music player through this
// component, since a button is bound to a component on its own panel.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class Router : public Component {
public:
    void Describe(Describer& d) override;

    void ShowPausePanel();
    void HidePausePanel();
    /// Switches the music on or off: flips the record's switch, saves it, and applies it to the
    /// mixer through the music player.
    void ToggleMusic();
    /// The same for the sound effects.
    void ToggleSound();
};

} // namespace fq
