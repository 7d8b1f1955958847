// The settings buttons' expanded flag and their layout values, as designers set them. The flag
// flips on Toggle; nothing moves the buttons, so no scene binds a button to it on its own.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class RectTransform;

class SettingsToggle : public Component {
public:
    Ref<RectTransform> btnFB;
    Ref<RectTransform> btnT;
    Ref<RectTransform> btnG;
    Ref<RectTransform> btnR;
    float moveFB = 0;
    float moveT = 0;
    float moveG = 0;
    float moveR = 0;
    float defaultPosY = 0;
    float defaultPosX = 0;
    float speed = 0;

    void Describe(Describer& d) override;
    void OnStart() override;
    void Toggle();
    bool isExpanded() const { return expanded; }

private:
    bool expanded = false;
};

} // namespace fq
