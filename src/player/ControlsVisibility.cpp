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
    // Buttons hidden for a gamepad or by the player's choice catch no touches; hidden while keys
    // drive the dog, a tap on one still presses it (and shows them again).
    group->alpha = OnScreenControls::ShownNow() ? 1.0f : 0.0f;
    group->blocksRaycasts = OnScreenControls::TappableNow();
}

} // namespace fq
