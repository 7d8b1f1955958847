// Keeps the UI's drag threshold the same physical distance on every screen: a number of inches
// turned into pixels by the screen's density, larger while a finger is down (fingers wobble
// more than a mouse at rest).
#pragma once
#include "platform/core/Component.h"

namespace fq {

class UIEventSystem;

class PhysicalDragThreshold : public Component {
public:
    /// Drag threshold in inches.
    float inchesDragThreshold = 0.05f;
    /// Dots per inch used when the screen reports less than 10.
    float defaultDPI = 100;
    /// Factor applied while at least one touch is down.
    float touchThreshMultiplier = 4;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;

    /// Sets the event system's drag threshold from the screen's density and the touches down.
    void SetDragThreshold();

private:
    /// The event system on this object.
    Ref<UIEventSystem> evSys;
    bool m_missingReported = false;
};

} // namespace fq
