// The input model: named axes and buttons, keys, touches and the pointer. Device backends,
// scripts and replays feed it; the game only reads it.
//
// The program starts a new input frame (Input::BeginFrame) after every engine frame, so input fed
// between two frames is seen, edges included, by the next frame. Key names are SDL key names and
// compare without regard to case ("Space", "Left", "A", "Left Ctrl", "Escape", "Return").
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
    /// Named axes: "Horizontal" (-1..1, the left and right keys of the key bindings, by default
    /// A/D and arrows; gamepad stick and pad), "Vertical"
    /// (W/S and arrows, stick and pad). GetAxis eases the keyboard part in and out (3 units per
    /// second, snapping to 0 when the direction reverses); GetAxisRaw gives -1, 0 or +1 for keys
    /// and the stick value as it is. An unknown axis reads 0 (one warning per name).
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    /// Named buttons: "Jump", "Fire" and "Pause" answer to their keys in the key bindings
    /// (platform/input/KeyBindings.h; by default Space, W, Up / X, Ctrl / Escape, and Escape
    /// always pauses) and to the gamepad's A / X or B / Start.
    /// GetButtonDown is true in the frame a button went down (none of its sources was held
    /// before), GetButtonUp in the frame the last of its sources was let go.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    /// Keys by SDL key name ("Space", "Left", "A", "Escape", "Return").
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    /// Every key that went down this frame, lower-case, in name order (a "press a key" prompt).
    static std::vector<std::string> KeysDown();

    static int touchCount();
    /// The touch at `index` (0 .. touchCount-1); a default touch outside that range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static Vector2 mousePosition();
    /// Button 0 is the left mouse button; others read false.
    static bool GetMouseButton(int button);

    // ---- feeding (backends, scripts, replays) ---------------------------------------------
    /// Starts a new input frame: keeps held keys, clears the down/up edges of the last one.
    static void BeginFrame();
    static void SetKey(std::string_view key, bool down);
    /// A gamepad axis value (-1..1, clamped) for an axis name ("Horizontal").
    static void SetGamepadAxis(std::string_view axis, float value);
    /// A gamepad button by SDL game-controller name: "a", "b", "x", "y", "start", "back",
    /// "dpleft", "dpright", "dpup", "dpdown", "leftshoulder", "rightshoulder".
    static void SetGamepadButton(std::string_view button, bool down);
    static bool GetGamepadButton(std::string_view button);
    static void SetTouches(std::vector<Touch> touches);
    static void SetMouse(Vector2 position, bool leftDown);
    /// True when a gamepad was used last (controls may hide).
    static bool gamepadInUse();
    static void SetGamepadInUse(bool inUse);
    /// True from a key of the left, right, jump or fire action going down until a finger or
    /// the mouse button next goes down (on-screen controls may hide meanwhile).
    static bool keyboardInUse();
    static void SetKeyboardInUse(bool inUse);
    /// Releases everything (scene changes in tests, focus loss).
    static void Reset();
    /// A compact snapshot of this frame's raw input, for replays.
    static std::string Snapshot();
    /// Restores a snapshot taken by Snapshot(); false (one log line, nothing changed) when the
    /// text is not one.
    static bool ApplySnapshot(const std::string& snapshot);
};

} // namespace fq
