#include "player/PhysicalDragThreshold.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/device/Screen.h"
#include "platform/ui/UIEventSystem.h"

namespace fq {

FQ_REGISTER_COMPONENT(PhysicalDragThreshold);

namespace {
/// Screens reporting less than this many dots per inch do not know their density.
constexpr float k_LowestTrustedDpi = 10;
} // namespace

void PhysicalDragThreshold::Describe(Describer& d) {
    d.Field("inchesDragThreshold", inchesDragThreshold, AtLeast(0));
    d.Field("defaultDPI", defaultDPI, AtLeast(0));
    d.Field("touchThreshMultiplier", touchThreshMultiplier, AtLeast(0));
    d.ReadOnly("evSys", evSys);
    d.Call("SetDragThreshold", &PhysicalDragThreshold::SetDragThreshold);
}

void PhysicalDragThreshold::OnStart() {
    evSys = GetComponent<UIEventSystem>();
    SetDragThreshold();
}

void PhysicalDragThreshold::OnFrame() {
    // With a factor of 1 touches change nothing, so the threshold set at start holds.
    if (!Approximately(touchThreshMultiplier, 1)) SetDragThreshold();
}

void PhysicalDragThreshold::SetDragThreshold() {
    if (!evSys) evSys = GetComponent<UIEventSystem>();
    if (!evSys) {
        // Said once, not every frame: the set-up is wrong, and the game goes on without it.
        if (!m_missingReported)
            Log::Warning("PhysicalDragThreshold component should be on an object with EventSystem", this);
        m_missingReported = true;
        return;
    }
    m_missingReported = false;
    float dpi = Screen::dpi();
    if (dpi < k_LowestTrustedDpi) dpi = defaultDPI;
    if (Screen::touchCount() >= 1) dpi *= touchThreshMultiplier;
    evSys->SetPixelDragThreshold(RoundToInt(dpi * inchesDragThreshold));
}

} // namespace fq
