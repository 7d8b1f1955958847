// The scene object that holds the user-interface event system: its settings as designer values.
// The event system itself is one for the whole program (EventSystem); this component is where a
// scene sets it up and where components that tune it find it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class UIEventSystem : public Component {
public:
    void Describe(Describer& d) override;

    /// Pixels a pointer must move before a press becomes a drag (EventSystem::pixelDragThreshold).
    int pixelDragThreshold() const;
    /// At least 0; a negative value counts as 0.
    void SetPixelDragThreshold(int pixels);
};

} // namespace fq
