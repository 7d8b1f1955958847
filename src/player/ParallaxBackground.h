// A scrolling background layer of a level (on the objects tagged "Parallax") as the level and the
// boss arenas see it: the death sequence switches it off and the respawn on again
// (Component::SetEnabled), and each boss arena's entrance fits it to the wider boss view.
// Parallax implements it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class ParallaxBackground : public Component {
public:
    /// Fits the layer to the boss camera's view (called when the boss camera takes over).
    virtual void UpdateImageSize() = 0;
};

} // namespace fq
