// Shows one of the record's audio switches (music or sound effects) on its pause-panel button:
// the icon at full colour and "Music on" while the switch is on, faded and "Music off" while it
// is off.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fq {

class AudioSwitchButton : public Component {
public:
    enum class Switch : std::int32_t { Music = 0, Sound = 1 };

    Switch which = Switch::Music;
    Ref<Image> icon;
    Ref<Text> label;
    /// The label's first word ("Music"); the state follows it.
    std::string caption;

    void Describe(Describer& d) override;
    void OnEnable() override;
    /// Follows the switch while the panel is open (the button flips it).
    void OnFrame() override;

private:
    void Show();
};

} // namespace fq

FQ_ENUM_NAMES(fq::AudioSwitchButton::Switch, "Music", "Sound");
