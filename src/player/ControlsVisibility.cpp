#include "player/ControlsVisibility.h"

#include "platform/core/TypeRegistry.h"
#include "platform/input/OnScreenControls.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(ControlsVisibility);

void ControlsVisibility::OnStart() {
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject().AddComponent<CanvasGroup>();
    m_Group.Reset(group);
}

void ControlsVisibility::OnFrame() {
    CanvasGroup* group = m_Group.Get();
    if (!group) return;
    // Invisible buttons must not catch touches either; keys and pads still press them.
    const bool shown = OnScreenControls::ShownNow();
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;
}

} // namespace fq
