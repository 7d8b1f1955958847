// Routes pointers (touches, the mouse, scripted presses) to the UI: per-finger presses that follow
// a finger sliding from one button to another, clicks on release inside, drags of sliders.
#pragma once
#include <cstdint>
#include <map>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fq {

class GameObject;

/// Screen positions are pixels with the origin at the bottom-left (as Input's touches), on a
/// screen of `screenSize` pixels (the logical 1280x720 in a window).
///
/// A pointer that goes down on a UI object presses the nearest Button, Slider or EventTrigger at
/// or above the topmost raycast target under it (pointerEnter, pointerDown). Sliding off fires
/// pointerExit and keeps the press; sliding onto another such object moves the press there
/// (pointerUp and pointerExit on the old one, pointerEnter and pointerDown on the new one).
/// Going up fires pointerUp, then a Button's click when the pointer is still inside, then
/// pointerExit. A press on a Slider drags it once the pointer moved more than
/// pixelDragThreshold (a tap sets the value where it lands). Pointers are independent.
class EventSystem {
public:
    /// Pixels a pointer must move before a press becomes a drag.
    static inline int pixelDragThreshold = 10;

    /// A pointer (finger id; the mouse is -1) went down / moved / went up at a screen position.
    static void PointerDown(int pointerId, Vector2 screenPosition, Vector2 screenSize);
    static void PointerMove(int pointerId, Vector2 screenPosition, Vector2 screenSize);
    static void PointerUp(int pointerId, Vector2 screenPosition, Vector2 screenSize);
    /// Ends a pointer without a click (focus loss, touch cancelled): pointerUp and pointerExit only.
    static void PointerCancel(int pointerId);

    /// Scripted presses of a UI object: down now / up now (a click when it was down), as a
    /// pointer at the object's centre would. False when the object (or the Button, Slider or
    /// EventTrigger above it) cannot be pressed: inactive, behind a non-blocking group, or
    /// (Release) not pressed by a script.
    static bool Press(GameObject& target);
    static bool Release(GameObject& target);
    /// The topmost UI object under a screen point that takes pointers: the Button, Slider or
    /// EventTrigger object handling it, else the raycast target itself; nullptr over no UI.
    static GameObject* HitTest(Vector2 screenPosition, Vector2 screenSize);
    /// True while any pointer is pressing `target` and is over it.
    static bool IsPressed(const GameObject& target);
    /// True while the pointer is down and went down on the UI (game code ignores such touches).
    static bool PointerOnUI(int pointerId);
    /// Forgets every pointer (without events) and releases every pressed look.
    static void Reset();
};

} // namespace fq
