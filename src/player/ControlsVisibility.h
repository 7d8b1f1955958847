// Hides the on-screen controls while a gamepad drives the dog, and shows them again as soon as
// a finger or the mouse touches the screen.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class CanvasGroup;

class ControlsVisibility : public Component {
public:
    void OnStart() override;
    void OnFrame() override;

private:
    Ref<CanvasGroup> m_Group;
};

} // namespace fq
