// Input events as small JSON objects: the one vocabulary that device backends produce, scripts
// send and replay files keep, so a recorded run is fed back exactly as it was first fed.
//
//   {"key": "Space", "down": true}                 a keyboard key by SDL key name
//   {"pad": "a", "down": true}                     a gamepad button by SDL game-controller name
//   {"axis": "Horizontal", "value": -0.5}          a gamepad axis (-1..1)
//   {"padInUse": true}                             the gamepad was (or was not) used last
//   {"press": "Canvas/btn_jump"}, {"release": ...} an on-screen button by object name or path
//   {"pointer": "down", "id": -1, "x": 640, "y": 100}   a pointer (down, move, up, cancel) in
//                                                  screen pixels from the bottom-left; -1 is the mouse
//   {"touch": "down", "id": 0, "x": 640, "y": 100}     one finger (down, move, up): the touch list
//                                                  and the event system's pointer of that number
//   {"touches": [[0, 640, 100, "began"], ...]}     the current touches (finger, x, y, phase)
//   {"mouse": [640, 100, true]}                    the mouse position and left button
//   {"reset": true}                                lets go of everything (focus lost)
//   {"suspend": true}                              the app goes to the background (AppLifecycle)
//
// Keys and pad buttons also press the on-screen buttons they drive (see OnScreenButtons).
#pragma once
#include <string>

#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace fq {

class InputEvents {
public:
    /// Applies one event now; false (nothing changed) with `error` when it is not an event.
    static bool Apply(const Json& event, std::string& error);
    /// The screen that pointer positions are measured on: the window's size in pixels, or the
    /// logical 1280x720 of a headless run.
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 size);
};

} // namespace fq
