// The SDL device backend: keyboard, mouse (as pointer and finger -1), touch fingers and game controllers
// (opened and closed as they are plugged in and out) turned into input events
// (platform/input/InputEvents.h), which the program applies and may record.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/input/Input.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace fq {

class SdlInput {
public:
    /// Gamepad stick values below this count as centred; the rest is rescaled to 0..1.
    static constexpr float k_StickDeadZone = 0.2f;

    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Opens the game-controller subsystem and the controllers already plugged in. False (one log
    /// line) when SDL has no controller support; keyboard, mouse and touch still work.
    bool Open();
    void Close();

    /// Call once per input frame before translating its events: ended touches go away and the
    /// others become stationary, as they do in the input model.
    void BeginFrame();
    /// Appends the input events that `event` means to `out`; false when the event is no input.
    bool Translate(const SDL_Event& event, std::vector<Json>& out);
    std::size_t controllerCount() const { return m_controllers.size(); }

private:
    void SetPadInUse(bool inUse, std::vector<Json>& out);
    Json TouchesEvent() const;
    void SetMouseTouch(Vector2 at, TouchPhase phase);
    int FingerId(std::int64_t sdlFinger, bool create);

    std::map<std::int32_t, SDL_GameController*> m_controllers;   // by joystick instance id
    std::map<std::int64_t, int> m_fingers;                        // SDL finger id → our finger number
    std::vector<Touch> m_touches;
    std::map<std::string, float> m_axes;   // last value sent per axis
    bool m_mouseDown = false;
    bool m_padInUse = false;
    bool m_open = false;
};

} // namespace fq
