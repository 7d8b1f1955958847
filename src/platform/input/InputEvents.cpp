// Applies input events to the input model, the on-screen buttons and the event system.
#include "platform/input/InputEvents.h"

#include <algorithm>

#include "platform/core/AppLifecycle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/OnScreenButtons.h"
#include "platform/ui/EventSystem.h"

namespace fq {

namespace {

// Turns one JSON event into calls on the input model, the on-screen buttons, the event system or
// the app lifecycle. The first recognised field decides the branch, in the order Apply tests them,
// so an object with both "key" and "pad" is handled as a key. Each branch checks what it needs
// before it calls a setter, which is how a refused event leaves everything as it was. Pointer and
// touch events are passed on together with the size held here, so SetScreenSize has to be called
// before events measured on another screen are applied.
Vector2 g_screenSize{1280, 720};

// Matches the text exactly, case included. On failure `out` keeps the value it had, so callers
// must look at the result before using it.
bool ReadPhase(const Json& j, TouchPhase& out) {
    if (!j.is_string()) return false;
    // get_ref throws when the value is not a string, so this has to come after the type check. It
    // borrows the text held in `j` instead of copying it.
    const std::string& s = j.get_ref<const std::string&>();
    static const std::pair<const char*, TouchPhase> k_Phases[] = {
        {"began", TouchPhase::Began},       {"moved", TouchPhase::Moved},   {"stationary", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended},       {"canceled", TouchPhase::Canceled}};
    for (const auto& [name, phase] : k_Phases)
        if (s == name) {
            out = phase;
            return true;
        }
    return false;
}

// The contains test must stay first: indexing a const Json with a key it lacks is undefined
// behaviour, not a null result.
bool IsBool(const Json& j, const char* key) { return j.contains(key) && j[key].is_boolean(); }
bool IsNumber(const Json& j, const char* key) { return j.contains(key) && j[key].is_number(); }

} // namespace

Vector2 InputEvents::screenSize() { return g_screenSize; }
void InputEvents::SetScreenSize(Vector2 size) {
    // Both sides must be positive or the whole size is ignored: after 1280x720, a call with {800,
    // 0} still leaves 1280x720, never a mix of the two.
    if (size.x > 0 && size.y > 0) g_screenSize = size;
}

bool InputEvents::Apply(const Json& e, std::string& error) {
    if (!e.is_object()) {
        error = "an input event is a JSON object, got " + e.dump();
        return false;
    }
    // The order of these tests is part of the format. A new event kind whose object also carries
    // one of the fields tested earlier would be caught by that earlier branch.
    if (e.contains("key")) {
        if (!e["key"].is_string() || e["key"].get_ref<const std::string&>().empty() || !IsBool(e, "down")) {
            error = "a key event needs a key name and down: " + e.dump();
            return false;
        }
        const std::string& key = e["key"].get_ref<const std::string&>();
        const bool down = e["down"].get<bool>();
        if (Input::GetKey(key) == down) return true;   // repeats change nothing
        // The model is updated before the on-screen button is told, so whatever the button press
        // sets off already reads the new key state.
        Input::SetKey(key, down);
        OnScreenButtons::KeyChanged(key, down);
        return true;
    }
    if (e.contains("pad")) {
        if (!e["pad"].is_string() || !IsBool(e, "down")) {
            error = "a pad event needs a button name and down: " + e.dump();
            return false;
        }
        const std::string& button = e["pad"].get_ref<const std::string&>();
        const bool down = e["down"].get<bool>();
        // As with keys, an event that repeats the known state succeeds without reaching the
        // buttons. A release for a button that was not down therefore ends here.
        if (Input::GetGamepadButton(button) == down) return true;
        Input::SetGamepadButton(button, down);
        OnScreenButtons::PadButtonChanged(button, down);
        return true;
    }
    if (e.contains("axis")) {
        if (!e["axis"].is_string() || !IsNumber(e, "value")) {
            error = "an axis event needs an axis name and a value: " + e.dump();
            return false;
        }
        // The value goes through as given, with no clamp to -1..1.
        const float v = e["value"].get<float>();
        Input::SetGamepadAxis(e["axis"].get<std::string>(), v);
        // Any axis name is stored, but this one also drives the move buttons. They get the same
        // value, and StickChanged applies its own thresholds to it.
        if (e["axis"] == "Horizontal") OnScreenButtons::StickChanged(v);
        return true;
    }
    if (e.contains("padInUse")) {
        if (!e["padInUse"].is_boolean()) {
            error = "padInUse needs true or false: " + e.dump();
            return false;
        }
        Input::SetGamepadInUse(e["padInUse"].get<bool>());
        return true;
    }
    // When both fields are present, press wins and release is ignored.
    if (e.contains("press") || e.contains("release")) {
        const bool down = e.contains("press");
        const Json& name = down ? e["press"] : e["release"];
        if (!name.is_string()) {
            error = "press and release need an object name: " + e.dump();
            return false;
        }
        // The lookup comes before any change, so an unknown name fails without touching the
        // keyboard flag or the event system.
        GameObject* go = Engine::Instance().Find(name.get<std::string>(), true);
        if (!go) {
            error = "no object named " + name.get<std::string>();
            return false;
        }
        if (down) {
            // A finger on the button: the on-screen controls show again, as for any touch.
            Input::SetKeyboardInUse(false);
            EventSystem::Press(*go);
        } else {
            EventSystem::Release(*go);
        }
        return true;
    }
    if (e.contains("pointer")) {
        const Json& kind = e["pointer"];
        // A cancel needs just an id, while the other kinds also need a position. An unknown kind
        // with valid numbers passes this test and is refused at the end of the branch, still
        // before any call.
        if (!kind.is_string() || !e.contains("id") || !e["id"].is_number_integer() ||
            (kind != "cancel" && (!IsNumber(e, "x") || !IsNumber(e, "y")))) {
            error = "a pointer event needs a kind, an id, x and y: " + e.dump();
            return false;
        }
        const int id = e["id"].get<int>();
        // Cancel has to return before x and y are read, since they may be absent.
        if (kind == "cancel") {
            EventSystem::PointerCancel(id);
            return true;
        }
        const Vector2 at{e["x"].get<float>(), e["y"].get<float>()};
        if (kind == "down") EventSystem::PointerDown(id, at, g_screenSize);
        else if (kind == "move") EventSystem::PointerMove(id, at, g_screenSize);
        else if (kind == "up") EventSystem::PointerUp(id, at, g_screenSize);
        else {
            error = "a pointer goes down, move, up or cancel: " + e.dump();
            return false;
        }
        return true;
    }
    if (e.contains("touch")) {
        const Json& kind = e["touch"];
        // A missing id means finger 0. An id of the wrong type also gives 0 here, but the check
        // below then refuses the event, so that 0 is not used.
        const int id = e.contains("id") && e["id"].is_number_integer() ? e["id"].get<int>() : 0;
        if (!kind.is_string() || (kind != "down" && kind != "move" && kind != "up") || !IsNumber(e, "x") ||
            !IsNumber(e, "y") || (e.contains("id") && !e["id"].is_number_integer())) {
            error = "a touch goes down, move or up at x and y: " + e.dump();
            return false;
        }
        const Vector2 at{e["x"].get<float>(), e["y"].get<float>()};
        // Work happens on a copy of the list, so the early return for a finger that is not down
        // leaves the model's own touches alone.
        std::vector<Touch> touches = Input::touches();
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == id; });
        if (kind == "down") {
            // insert may move the vector's storage, so `it` must be taken from its result. A
            // finger that is already listed is reused and starts again at Began, which keeps one
            // entry per id.
            if (it == touches.end()) it = touches.insert(touches.end(), Touch{id, at, TouchPhase::Began});
            it->phase = TouchPhase::Began;
        } else if (it == touches.end()) {
            error = "touch " + std::to_string(id) + " is not down: " + e.dump();
            return false;
        } else if (kind == "move") {
            // A move does not overwrite Began. If down and move arrive before the phase has
            // advanced, a reader of the list still sees that the touch began, now at the newer
            // position.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        } else {
            // The entry stays in the list as Ended so that readers can see the touch finish; it is
            // not removed here.
            it->phase = TouchPhase::Ended;
        }
        it->position = at;
        // `it` points into this vector, so all edits must be done before the move. The event
        // system is called afterwards and finds the list up to date.
        Input::SetTouches(std::move(touches));
        if (kind == "down") EventSystem::PointerDown(id, at, g_screenSize);
        else if (kind == "move") EventSystem::PointerMove(id, at, g_screenSize);
        else EventSystem::PointerUp(id, at, g_screenSize);
        return true;
    }
    // Replaces the whole list in the model and, unlike "touch", sends nothing to the event system.
    // An empty list is valid and clears the touches.
    if (e.contains("touches")) {
        const Json& list = e["touches"];
        std::vector<Touch> touches;
        bool ok = list.is_array();
        // Iterating an object or a plain value would also run, so anything but an array is swapped
        // for an empty one and `ok` stays false. Inside the loop `ok` carries the first bad entry
        // out, and nothing is stored unless all entries pass.
        for (const auto& t : ok ? list : Json::array()) {
            Touch touch;
            ok = t.is_array() && t.size() == 4 && t[0].is_number_integer() && t[1].is_number() && t[2].is_number() &&
                 ReadPhase(t[3], touch.phase);
            if (!ok) break;
            touch.fingerId = t[0].get<int>();
            touch.position = {t[1].get<float>(), t[2].get<float>()};
            touches.push_back(touch);
        }
        if (!ok) {
            error = "touches are [finger, x, y, phase] lists: " + e.dump();
            return false;
        }
        Input::SetTouches(std::move(touches));
        return true;
    }
    if (e.contains("mouse")) {
        const Json& m = e["mouse"];
        if (!m.is_array() || m.size() != 3 || !m[0].is_number() || !m[1].is_number() || !m[2].is_boolean()) {
            error = "mouse is [x, y, leftDown]: " + e.dump();
            return false;
        }
        Input::SetMouse({m[0].get<float>(), m[1].get<float>()}, m[2].get<bool>());
        return true;
    }
    if (e.contains("reset")) {
        // The buttons are let go before the model is cleared. The field's value is not read; its
        // presence is enough.
        OnScreenButtons::ReleaseAll();
        Input::Reset();
        return true;
    }
    if (e.contains("suspend")) {
        AppLifecycle::NotifySuspended();
        return true;
    }
    error = "unknown input event " + e.dump();
    return false;
}

} // namespace fq
