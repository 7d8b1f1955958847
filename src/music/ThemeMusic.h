// Put into a menu scene: switches the music player's theme stem to the menu theme, and leaves
// the music playing on when the menu theme already plays.
#pragma once
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"

namespace fq {

class ThemeMusic : public Component {
public:
    std::shared_ptr<AudioClip> menuTheme;

    void Describe(Describer& d) override;
    void OnStart() override;
};

} // namespace fq
