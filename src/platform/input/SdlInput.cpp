// Translation of SDL events into input events; controller hot-plug.
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Window.h"

namespace fq {

namespace {

// Turns SDL events into JSON input events that Translate appends to the caller's list. BeginFrame
// has to run before a frame's events, so that finished touches are gone and the others start out
// stationary. Mouse and fingers share m_touches, and a press, drag or release sends the whole
// touch list followed by one pointer event. m_axes, m_mouseDown and m_padInUse hold what was last
// sent, so an unchanged axis, mouse button or device choice adds nothing. Controllers live in
// m_controllers from their plug-in event until they are unplugged or Close runs.
float StickValue(Sint16 raw) {
    // Sint16 reaches -32768, one step further than its positive end, so the division can fall just
    // below -1 and needs the clamp.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float magnitude = std::fabs(v);
    if (magnitude < SdlInput::k_StickDeadZone) return 0;
    // Rescaling lets the value grow from 0 at the edge of the dead zone instead of jumping to 0.2:
    // a raw 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
    v = std::copysign((magnitude - SdlInput::k_StickDeadZone) / (1 - SdlInput::k_StickDeadZone), v);
    // Steps of 1/100 keep recordings small; nobody feels the difference.
    return std::round(v * 100.0f) / 100.0f;
}

const char* PhaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
    }
    return "began";
}

Json PointerEvent(const char* kind, int id, Vector2 at) {
    return {{"pointer", kind}, {"id", id}, {"x", at.x}, {"y", at.y}};
}

} // namespace

SdlInput::SdlInput() = default;

SdlInput::~SdlInput() { Close(); }

bool SdlInput::Open() {
    if (m_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
        return false;
    }
    m_open = true;
    // Controllers plugged in before start also arrive as SDL_CONTROLLERDEVICEADDED events.
    return true;
}

void SdlInput::Close() {
    // The controllers must be closed while the subsystem is still running. A second Close finds an
    // empty map and m_open false, so the destructor can follow an explicit call.
    for (auto& [id, controller] : m_controllers) SDL_GameControllerClose(controller);
    m_controllers.clear();
    if (m_open) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_open = false;
}

void SdlInput::BeginFrame() {
    m_touches.erase(std::remove_if(m_touches.begin(), m_touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    m_touches.end());
    // SDL sends nothing for a finger that is held still, so this is the phase that stays unless an
    // event of this frame overwrites it.
    for (Touch& t : m_touches) t.phase = TouchPhase::Stationary;
}

void SdlInput::SetPadInUse(bool inUse, std::vector<Json>& out) {
    // Only a change is sent, which lets callers pass the current state with every press.
    if (m_padInUse == inUse) return;
    m_padInUse = inUse;
    out.push_back({{"padInUse", inUse}});
}

Json SdlInput::TouchesEvent() const {
    Json list = Json::array();
    for (const Touch& t : m_touches) list.push_back({t.fingerId, t.position.x, t.position.y, PhaseName(t.phase)});
    return {{"touches", list}};
}

void SdlInput::SetMouseTouch(Vector2 at, TouchPhase phase) {
    auto it = std::find_if(m_touches.begin(), m_touches.end(), [](const Touch& t) { return t.fingerId == -1; });
    if (it == m_touches.end()) it = m_touches.insert(m_touches.end(), Touch{-1, at, TouchPhase::Began});
    it->position = at;
    // A drag in the same frame as the press keeps Began, so the start of the touch stays visible
    // in the list. A release overwrites either phase.
    if (phase != TouchPhase::Moved || it->phase != TouchPhase::Began) it->phase = phase;
}

// Numbers are reused: with fingers 0 and 1 down, lifting 0 makes the next new finger 0 again. An
// unknown finger without `create` gives -2, which differs from the mouse's -1.
int SdlInput::FingerId(std::int64_t sdlFinger, bool create) {
    if (auto it = m_fingers.find(sdlFinger); it != m_fingers.end()) return it->second;
    if (!create) return -2;
    // The lowest number no finger holds, as phones number their touches.
    int id = 0;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const auto& f) { return f.second == id; })) ++id;
    m_fingers[sdlFinger] = id;
    return id;
}

bool SdlInput::Translate(const SDL_Event& e, std::vector<Json>& out) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key keeps sending SDL_KEYDOWN with the repeat flag; just the first press counts.
        if (e.key.repeat) return true;
        const char* name = SDL_GetKeyName(e.key.keysym.sym);
        if (!name || !*name) return true;
        out.push_back({{"key", name}, {"down", e.type == SDL_KEYDOWN}});
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches. They are dropped here because the finger
        // events already report the same contact.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const Vector2 at = Window::MouseToScreen(e.button.x, e.button.y);
        // A second press or release in a row is ignored, so "down" and "up" alternate for id -1.
        if (down == m_mouseDown) return true;
        m_mouseDown = down;
        SetPadInUse(false, out);
        out.push_back({{"mouse", {at.x, at.y, down}}});
        // The pressed mouse is a finger too (number -1), so touch counts see it.
        SetMouseTouch(at, down ? TouchPhase::Began : TouchPhase::Ended);
        out.push_back(TouchesEvent());
        out.push_back(PointerEvent(down ? "down" : "up", -1, at));
        return true;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        const Vector2 at = Window::MouseToScreen(e.motion.x, e.motion.y);
        // Motion is reported with no button held too, but it leaves m_padInUse alone; it takes a
        // click or a finger to end pad use.
        out.push_back({{"mouse", {at.x, at.y, m_mouseDown}}});
        if (m_mouseDown) {
            SetMouseTouch(at, TouchPhase::Moved);
            out.push_back(TouchesEvent());
            out.push_back(PointerEvent("move", -1, at));
        }
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) return true;   // a finger that went down before we listened
        const Vector2 at = Window::TouchToScreen(e.tfinger.x, e.tfinger.y);
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.fingerId == id; });
        // An entry can already exist for a new finger when its number was freed earlier in this
        // frame; the ended touch then becomes Began again.
        if (it == m_touches.end()) it = m_touches.insert(m_touches.end(), Touch{id, at, TouchPhase::Began});
        it->position = at;
        const char* kind = "move";
        if (e.type == SDL_FINGERDOWN) {
            it->phase = TouchPhase::Began;
            kind = "down";
        } else if (e.type == SDL_FINGERUP) {
            it->phase = TouchPhase::Ended;
            // The number is free from here on, while the touch itself stays in m_touches as Ended
            // until the next BeginFrame.
            m_fingers.erase(e.tfinger.fingerId);
            kind = "up";
        } else if (it->phase != TouchPhase::Began) {
            it->phase = TouchPhase::Moved;
        }
        SetPadInUse(false, out);
        out.push_back(TouchesEvent());
        out.push_back(PointerEvent(kind, id, at));
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            Log::Warning(std::string("A game controller could not be opened: ") + SDL_GetError());
            return true;
        }
        // The added event carries a device index, which shifts as devices come and go. The
        // instance id is stable and is what the removed event carries, so it is the map key.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (m_controllers.count(id)) {
            // SDL counts opens of one device, so this gives back the extra one and the stored
            // pointer stays open.
            SDL_GameControllerClose(c);   // the same device announced twice
            return true;
        }
        m_controllers[id] = c;
        const char* name = SDL_GameControllerName(c);
        Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = m_controllers.find(e.cdevice.which);
        if (it == m_controllers.end()) return true;
        // Let go of everything this controller held, so nothing stays pressed.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (SDL_GameControllerGetButton(it->second, static_cast<SDL_GameControllerButton>(b)))
                if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
                    out.push_back({{"pad", name}, {"down", false}});
        // Values are kept by axis name, not by controller, so each axis that is off centre is
        // reset. Storing the 0 as well lets the next push count as a change.
        for (auto& [axis, value] : m_axes)
            if (value != 0) {
                value = 0;
                out.push_back({{"axis", axis}, {"value", 0}});
            }
        // Closing comes after the button checks above, which still read through this pointer.
        SDL_GameControllerClose(it->second);
        m_controllers.erase(it);
        Log::Info("Game controller disconnected");
        if (m_controllers.empty()) SetPadInUse(false, out);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (!name) return true;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (down) SetPadInUse(true, out);
        out.push_back({{"pad", name}, {"down", down}});
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const char* axis = nullptr;
        float value = StickValue(e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axis = "Horizontal";
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            axis = "Vertical";
            value = -value;   // SDL's y grows downwards; our up is positive
        }
        if (!axis) return true;
        // A new axis starts at 0, so a stick that reports its centre first sends nothing. The
        // comparison uses rounded values, which also hides jitter smaller than one step.
        float& last = m_axes[axis];
        if (value == last) return true;
        last = value;
        // A small push still sends its axis event, but it takes more than half of the rescaled
        // range to switch to the pad, so a drifting stick does not.
        if (std::fabs(value) > 0.5f) SetPadInUse(true, out);
        out.push_back({{"axis", axis}, {"value", value}});
        return true;
    }
    default: return false;
    }
}

} // namespace fq
