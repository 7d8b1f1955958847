// Shows or hides the on-screen controls as the player's desktop setting says (automatic, always,
// never): automatically they hide while a gamepad or the keyboard drives the dog, and show again
// as soon as a finger or the mouse touches the screen (hidden for the keyboard, a tap on a
// button also presses it).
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
