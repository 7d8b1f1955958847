// The look of an audio switch button.
#include "level/AudioSwitchButton.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

// Polls the data record's music or sound flag on enabling and on every frame, and mirrors it in
// the icon and label, so whatever flips the flag need not notify this component.
FQ_REGISTER_COMPONENT(AudioSwitchButton);

namespace {
constexpr float k_OffAlpha = 0.35f;
}

void AudioSwitchButton::Describe(Describer& d) {
    d.Field("which", which);
    d.Field("icon", icon);
    d.Field("label", label);
    d.Field("caption", caption);
}

void AudioSwitchButton::OnEnable() { Show(); }
void AudioSwitchButton::OnFrame() { Show(); }

void AudioSwitchButton::Show() {
    DataCtrl* store = DataCtrl::Instance();
    if (!store) return;
    const GameData& g = store->gameData();
    const bool on = which == Switch::Music ? g.playMusic : g.playSound;
    // Only alpha changes; the icon keeps its tint.
    if (icon) icon->color.a = on ? 1.0f : k_OffAlpha;
    if (label) {
        const std::string state = on ? "on" : "off";
        // Caption "Music" gives "Music on"; an empty caption gives "On".
        const std::string text = caption.empty() ? (on ? "On" : "Off") : caption + " " + state;
        if (label->text != text) label->text = text;
    }
}

} // namespace fq
