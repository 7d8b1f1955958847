// The input model: named axes and buttons, keys, touches and the pointer. Device backends,
// scripts and replays feed it; the game only reads it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace fq {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};   // screen pixels, bottom-left origin
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Named axes: "Horizontal" (-1..1, keys A/D and arrows, gamepad stick and pad), "Vertical".
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    /// Named buttons: "Jump" (Space, W, Up; gamepad A), "Fire" (X, Ctrl; gamepad X/B), "Pause" (Escape; Start).
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    /// Keys by SDL key name ("Space", "Left", "A", "Escape", "Return").
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);

    // ---- feeding (backends, scripts, replays) ---------------------------------------------
    /// Starts a new input frame: keeps held keys, clears the down/up edges of the last one.
    static void BeginFrame();
    static void SetKey(std::string_view key, bool down);
    /// A gamepad axis value (-1..1) for an axis name ("Horizontal").
    static void SetGamepadAxis(std::string_view axis, float value);
    static void SetGamepadButton(std::string_view button, bool down);
    static void SetTouches(std::vector<Touch> touches);
    static void SetMouse(Vector2 position, bool leftDown);
    /// True when a gamepad was used last (controls may hide).
    static bool gamepadInUse();
    static void SetGamepadInUse(bool inUse);
    /// Releases everything (scene changes in tests, focus loss).
    static void Reset();
    /// A compact snapshot of this frame's raw input, for replays.
    static std::string Snapshot();
    static bool ApplySnapshot(const std::string& snapshot);
};

} // namespace fq
