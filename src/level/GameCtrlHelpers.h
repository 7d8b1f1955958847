// Small helpers shared by the level controller's source files.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "player/MobileUICtrl.h"

namespace fq::level_detail {

inline void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

inline void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->interactable = interactable;
}

inline void StopHeldMovement() {
    if (MobileUICtrl::instance) MobileUICtrl::instance->MobileMoveStop();
}

} // namespace fq::level_detail
