// Escape (and the pause key, the gamepad's Start) on a menu: closes the topmost open panel, and
// with none open asks before quitting. The panels are listed by the designer, topmost first,
// each with what going back from it does.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Response.h"

namespace fq {

class MenuBackKey : public Component {
public:
    struct Panel {
        Ref<GameObject> panel;
        /// Runs when going back while the panel is open; none: the panel holds (a loading screen).
        ResponseList onBack;
        void Describe(Describer& d);
    };

    /// Topmost first: the first open one is the one going back closes.
    std::vector<Panel> panels;
    /// "Quit the game?" with Yes and No; shown when going back with no panel open.
    Ref<GameObject> quitConfirm;

    void Describe(Describer& d) override;
    void OnFrame() override;

    /// What Escape does: the first open panel's way back, else the quit question.
    void Back();
    void AskToQuit();
    /// The quit question's No.
    void KeepPlaying();
};

} // namespace fq
