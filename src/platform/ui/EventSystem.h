// Routes pointers (touches, the mouse, scripted presses) to the UI: per-finger presses that follow
// a finger sliding from one button to another, clicks on release inside, drags of sliders.
#pragma once
#include <cstdint>
#include <map>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fq {

class GameObject;

class EventSystem {
public:
    /// Pixels a pointer must move before a press becomes a drag.
    static inline int pixelDragThreshold = 10;

    /// A pointer (finger id; the mouse is -1) went down / moved / went up at a screen position.
    static void PointerDown(int pointerId, Vector2 screenPosition, Vector2 screenSize);
    static void PointerMove(int pointerId, Vector2 screenPosition, Vector2 screenSize);
    static void PointerUp(int pointerId, Vector2 screenPosition, Vector2 screenSize);

    /// Scripted presses of a UI object by name: down now / up now (a click when it was down).
    static bool Press(GameObject& target);
    static bool Release(GameObject& target);
    /// The topmost interactable UI object under a screen point, or nullptr.
    static GameObject* HitTest(Vector2 screenPosition, Vector2 screenSize);
    /// True while any pointer is pressing `target`.
    static bool IsPressed(const GameObject& target);
    static void Reset();
};

} // namespace fq
