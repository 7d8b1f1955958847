// Routes the sound source on its object to a named group of the music player's mixer.
#pragma once
#include <string>

#include "platform/core/Component.h"

namespace fq {

class AssignOutputChannel : public Component {
public:
    /// The name of the mixer group to route to ("Music", "SFX").
    std::string mixerGroup;

    void Describe(Describer& d) override;
    void OnCreate() override;
};

} // namespace fq
