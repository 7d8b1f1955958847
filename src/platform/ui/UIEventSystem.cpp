#include "platform/ui/UIEventSystem.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/EventSystem.h"

namespace fq {

FQ_REGISTER_COMPONENT(UIEventSystem);

void UIEventSystem::Describe(Describer& d) {
    // The field is the event system's own value, so content and scripts set the real thing.
    d.Field("pixelDragThreshold", EventSystem::pixelDragThreshold, AtLeast(0));
}

int UIEventSystem::pixelDragThreshold() const { return EventSystem::pixelDragThreshold; }

void UIEventSystem::SetPixelDragThreshold(int pixels) { EventSystem::pixelDragThreshold = std::max(0, pixels); }

} // namespace fq
