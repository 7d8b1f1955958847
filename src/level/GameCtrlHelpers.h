// Small helpers shared by the level controller's source files.
#pragma once
#include <string_view>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "player/MobileUICtrl.h"

namespace fq::level_detail {

/// Reads a numeric designer field of a component by name (the bosses' health), without
/// depending on the component's class.
inline bool ReadNumber(Component* c, std::string_view field, float& out) {
    if (!c) return false;
    FieldAccess f = FindField(c, [](void* self, Describer& d) { static_cast<Component*>(self)->Describe(d); }, field);
    if (!f) return false;
    const Json v = f.type->toJson(f.ptr);
    if (!v.is_number()) return false;
    out = v.get<float>();
    return true;
}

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
