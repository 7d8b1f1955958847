// The input model's state: held keys and pad buttons with their edges of this frame, pad axes,
// touches and the mouse, and the bindings of the named axes and buttons.
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/KeyBindings.h"

namespace fq {

namespace {

using Json = nlohmann::json;

/// One digital source (a key or a pad button) during the current input frame.
struct Digital {
    // The edges are kept apart from the held state because a tap within one frame ends with held
    // false and both edges true.
    bool held = false;
    bool down = false;   // went down during this frame
    bool up = false;     // went up during this frame
};

// The name is matched exactly, case included. Key and pad names must be lower-case, since they are
// looked up in maps whose names were folded when they were fed.
struct ButtonBinding {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> padButtons;
};

struct AxisBinding {
    const char* name;
    std::vector<std::string> negativeKeys, positiveKeys;
    const char* padNegative;
    const char* padPositive;
};

struct Bindings {
    std::vector<ButtonBinding> buttons;
    std::vector<AxisBinding> axes;
};

/// The named buttons and axes from the player's key bindings (rebuilt when they change); the
/// gamepad's part and the vertical axis are fixed.
const Bindings& CurrentBindings() {
    // A rebuild replaces the elements of both vectors, so a pointer got from FindButton or
    // FindAxis must not be kept across a change of the key bindings.
    static Bindings bindings;
    static std::uint64_t generation = 0;
    // Forces the first build even if the key bindings' generation is still 0, the value the cache
    // starts with.
    static bool built = false;
    if (built && generation == KeyBindings::Generation()) return bindings;
    built = true;
    generation = KeyBindings::Generation();
    std::vector<std::string> pauseKeys = KeyBindings::Keys(KeyAction::Pause);
    const std::string fixedPause(KeyBindings::k_FixedPauseKey);
    // Added only when missing, so a pause key that is also the fixed one is not visited twice.
    if (std::find(pauseKeys.begin(), pauseKeys.end(), fixedPause) == pauseKeys.end()) pauseKeys.push_back(fixedPause);
    bindings.buttons = {
        {"Jump", KeyBindings::Keys(KeyAction::Jump), {"a"}},
        {"Fire", KeyBindings::Keys(KeyAction::Fire), {"x", "b"}},
        {"Pause", pauseKeys, {"start"}},
    };
    bindings.axes = {
        {"Horizontal", KeyBindings::Keys(KeyAction::Left), KeyBindings::Keys(KeyAction::Right), "dpleft", "dpright"},
        {"Vertical", {"down", "s"}, {"up", "w"}, "dpdown", "dpup"},
    };
    return bindings;
}

const std::vector<ButtonBinding>& ButtonBindings() { return CurrentBindings().buttons; }

const std::vector<AxisBinding>& AxisBindings() { return CurrentBindings().axes; }

/// Keyboard easing of GetAxis, in axis units per second.
constexpr float k_AxisSensitivity = 3.0f;
constexpr float k_AxisGravity = 3.0f;

// One axis' eased keyboard value and the engine frame it was last brought up to. The seen flag
// tells an axis not read yet from one last read in frame 0.
struct SmoothedAxis {
    float value = 0;
    std::uint64_t frame = 0;
    bool seen = false;
};

struct InputState {
    std::map<std::string, Digital> keys;
    std::map<std::string, Digital> pad;
    std::map<std::string, float> padAxes;
    std::map<std::string, SmoothedAxis> smoothed;
    std::vector<Touch> touches;
    Vector2 mouse{0, 0};
    bool mouseLeft = false;
    bool gamepadInUse = false;
    bool keyboardInUse = false;
    std::set<std::string> warned;
};

InputState& State() {
    static InputState state;
    return state;
}

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes beyond ASCII can be.
std::string Normalise(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The whole message is the key, so each unknown name gets its own single line, however often the
// game asks for it.
void WarnOnce(const std::string& what) {
    if (State().warned.insert(what).second) Log::Warning(what);
}

// Looks up without inserting, so asking about a source that was not fed adds no entry. Null reads
// as not held and without edges.
const Digital* Find(const std::map<std::string, Digital>& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

// Repeating the current state changes nothing, so a key's auto-repeat makes no new down edge.
// Edges only add up here until BeginFrame clears them: down then up in one frame leaves both set.
void SetDigital(std::map<std::string, Digital>& map, const std::string& name, bool down) {
    Digital& d = map[name];
    if (d.held == down) return;
    d.held = down;
    if (down) d.down = true;
    else d.up = true;
}

const ButtonBinding* FindButton(std::string_view name) {
    for (const auto& b : ButtonBindings())
        if (name == b.name) return &b;
    WarnOnce("Input: unknown button " + std::string(name));
    return nullptr;
}

const AxisBinding* FindAxis(std::string_view name) {
    for (const auto& a : AxisBindings())
        if (name == a.name) return &a;
    WarnOnce("Input: unknown axis " + std::string(name));
    return nullptr;
}

/// Visits every digital source of a button.
template <class F>
void ForEachSource(const ButtonBinding& b, F&& visit) {
    // Sources without an entry are skipped, so a visitor may not be called at all and its results
    // must start from their idle values.
    const auto& s = State();
    for (const auto& k : b.keys)
        if (const Digital* d = Find(s.keys, k)) visit(*d);
    for (const auto& p : b.padButtons)
        if (const Digital* d = Find(s.pad, p)) visit(*d);
}

float KeyAxis(const AxisBinding& a) {
    const auto& s = State();
    auto anyHeld = [&](const std::vector<std::string>& keys) {
        for (const auto& k : keys)
            if (const Digital* d = Find(s.keys, k); d && d->held) return true;
        return false;
    };
    // Opposite keys held together cancel out: 1 - 1 = 0.
    return (anyHeld(a.positiveKeys) ? 1.0f : 0.0f) - (anyHeld(a.negativeKeys) ? 1.0f : 0.0f);
}

/// The pad's part: the d-pad when pressed, else the stick.
float PadAxis(const AxisBinding& a) {
    const auto& s = State();
    const Digital* neg = Find(s.pad, a.padNegative);
    const Digital* pos = Find(s.pad, a.padPositive);
    const float dpad = ((pos && pos->held) ? 1.0f : 0.0f) - ((neg && neg->held) ? 1.0f : 0.0f);
    // Opposite d-pad buttons also cancel to 0, and then the stick decides.
    if (dpad != 0) return dpad;
    // Stick values are stored under the axis name exactly as SetGamepadAxis got it, without
    // folding, so it must be fed as "Horizontal", not "horizontal".
    auto it = s.padAxes.find(a.name);
    return it == s.padAxes.end() ? 0.0f : it->second;
}

// The stronger part wins instead of the two being added, and a tie goes to the keys: keys 0.3 with
// pad -0.8 gives -0.8, keys -1 with pad 1 gives -1.
float Combine(float keys, float pad) {
    const float v = std::fabs(keys) >= std::fabs(pad) ? keys : pad;
    return std::clamp(v, -1.0f, 1.0f);
}

// These words are part of the snapshot format: changing one makes ApplySnapshot refuse snapshots
// that hold the old word.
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

// Searches through PhaseName, so writing and reading share one set of words. A new phase must be
// added to this list too, or its snapshots could not be read back. The output is left alone when
// nothing matches.
bool PhaseFromName(const std::string& name, TouchPhase& out) {
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                         TouchPhase::Canceled})
        if (name == PhaseName(p)) {
            out = p;
            return true;
        }
    return false;
}

Json DigitalToJson(const std::map<std::string, Digital>& map) {
    // [name, held, down, up] for every source that is held or changed this frame.
    Json out = Json::array();
    for (const auto& [name, d] : map)
        if (d.held || d.down || d.up) out.push_back({name, d.held, d.down, d.up});
    return out;
}

// Stops at the first malformed entry and leaves the earlier ones in the map, so the caller must
// drop the map on false. A name that occurs twice keeps its last entry.
bool DigitalFromJson(const Json& j, std::map<std::string, Digital>& out) {
    if (!j.is_array()) return false;
    for (const auto& e : j) {
        if (!e.is_array() || e.size() != 4 || !e[0].is_string() || !e[1].is_boolean() || !e[2].is_boolean() ||
            !e[3].is_boolean())
            return false;
        out[e[0].get<std::string>()] = {e[1].get<bool>(), e[2].get<bool>(), e[3].get<bool>()};
    }
    return true;
}

} // namespace

float Input::GetAxisRaw(std::string_view name) {
    const AxisBinding* a = FindAxis(name);
    return a ? Combine(KeyAxis(*a), PadAxis(*a)) : 0.0f;
}

float Input::GetAxis(std::string_view name) {
    const AxisBinding* a = FindAxis(name);
    if (!a) return 0;
    // Eased lazily once per engine frame: the target only changes between frames.
    SmoothedAxis& s = State().smoothed[a->name];
    const std::uint64_t frame = Time::frameCount();
    if (!s.seen || s.frame != frame) {
        // An axis read in frame 10 and next in frame 13 catches up 3 frames at once. The first
        // read counts as one frame, and so does a frame counter that went back, where the unsigned
        // difference would wrap to a huge number.
        const std::uint64_t frames = (!s.seen || frame < s.frame) ? 1 : frame - s.frame;
        s.seen = true;
        s.frame = frame;
        const float target = KeyAxis(*a);
        // The cap bounds the catch-up of an axis left unread for long. With a FrameStep of 0.02
        // one frame moves the value by 3 * 0.02 = 0.06, so a held key takes 17 frames from 0 to 1.
        const float step = static_cast<float>(std::min<std::uint64_t>(frames, 1000)) * Time::FrameStep();
        // A negative product means opposite signs: 0.6 with a target of -1 drops to 0 and takes
        // its first step towards -1 in the same update.
        if (target != 0 && s.value * target < 0) s.value = 0;   // snap on reversal
        if (target != 0) {
            s.value += std::copysign(k_AxisSensitivity * step, target - s.value);
            // Stops at the target instead of passing it: 0.98 + 0.06 becomes 1, not 1.04.
            s.value = target > 0 ? std::min(s.value, target) : std::max(s.value, target);
        } else if (s.value > 0) {
            s.value = std::max(0.0f, s.value - k_AxisGravity * step);
        } else if (s.value < 0) {
            s.value = std::min(0.0f, s.value + k_AxisGravity * step);
        }
    }
    // The pad's part is not eased and is read anew on each call.
    return Combine(s.value, PadAxis(*a));
}

bool Input::GetButton(std::string_view name) {
    const ButtonBinding* b = FindButton(name);
    if (!b) return false;
    bool held = false;
    ForEachSource(*b, [&](const Digital& d) { held = held || d.held; });
    return held;
}

bool Input::GetButtonDown(std::string_view name) {
    const ButtonBinding* b = FindButton(name);
    if (!b) return false;
    bool wentDown = false, wasHeld = false;
    ForEachSource(*b, [&](const Digital& d) {
        wentDown = wentDown || d.down;
        // Held before this frame: held without a new press, or let go during it without one.
        wasHeld = wasHeld || (!d.down && (d.held || d.up));
    });
    // With Space already held, pressing a second jump key sets both flags, so the button does not
    // go down again.
    return wentDown && !wasHeld;
}

bool Input::GetButtonUp(std::string_view name) {
    const ButtonBinding* b = FindButton(name);
    if (!b) return false;
    bool wentUp = false, held = false;
    ForEachSource(*b, [&](const Digital& d) {
        wentUp = wentUp || d.up;
        held = held || d.held;
    });
    // Letting go of one source while another is held is no release. After a tap within one frame
    // both GetButtonDown and this are true, while GetButton is false.
    return wentUp && !held;
}

bool Input::GetKey(std::string_view key) {
    const Digital* d = Find(State().keys, Normalise(key));
    return d && d->held;
}

// True for the whole input frame of the press, even if the key was let go again within it.
bool Input::GetKeyDown(std::string_view key) {
    const Digital* d = Find(State().keys, Normalise(key));
    return d && d->down;
}

bool Input::GetKeyUp(std::string_view key) {
    const Digital* d = Find(State().keys, Normalise(key));
    return d && d->up;
}

std::vector<std::string> Input::KeysDown() {
    std::vector<std::string> out;
    for (const auto& [name, d] : State().keys)
        if (d.down) out.push_back(name);
    return out;
}

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = State().touches;
    return (index >= 0 && index < static_cast<int>(t.size())) ? t[static_cast<std::size_t>(index)] : Touch{};
}

const std::vector<Touch>& Input::touches() { return State().touches; }
Vector2 Input::mousePosition() { return State().mouse; }
bool Input::GetMouseButton(int button) { return button == 0 && State().mouseLeft; }

void Input::BeginFrame() {
    auto& s = State();
    for (auto* map : {&s.keys, &s.pad})
        for (auto it = map->begin(); it != map->end();) {
            it->second.down = it->second.up = false;
            // Without its edges, a source that is not held carries nothing and is dropped. The
            // iterator must come from erase, because the erased one is no longer valid.
            it = it->second.held ? std::next(it) : map->erase(it);
        }
    // Touches that ended are gone; the others stay put until the backend says otherwise.
    auto& t = s.touches;
    t.erase(std::remove_if(t.begin(), t.end(),
                           [](const Touch& x) { return x.phase == TouchPhase::Ended || x.phase == TouchPhase::Canceled; }),
            t.end());
    // Runs after the removal, since it overwrites the phases by which ended touches are
    // recognised.
    for (Touch& x : t) x.phase = TouchPhase::Stationary;
}

void Input::SetKey(std::string_view key, bool down) {
    SetDigital(State().keys, Normalise(key), down);
    // A key that moves the dog, jumps or throws means the keyboard drives it; pausing does not.
    if (down)
        if (const auto action = KeyBindings::ActionOf(key); action && *action != KeyAction::Pause)
            State().keyboardInUse = true;
}

void Input::SetGamepadAxis(std::string_view axis, float value) {
    // Comes before the clamp, which would let NaN through and into every later reading of the
    // axis.
    if (std::isnan(value)) value = 0;
    State().padAxes[std::string(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::SetGamepadButton(std::string_view button, bool down) {
    SetDigital(State().pad, Normalise(button), down);
}

bool Input::GetGamepadButton(std::string_view button) {
    const Digital* d = Find(State().pad, Normalise(button));
    return d && d->held;
}

void Input::SetTouches(std::vector<Touch> touches) {
    // Only a finger that has just begun counts; one that was resting or moving while a key went
    // down does not take over from the keyboard.
    if (std::any_of(touches.begin(), touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; }))
        State().keyboardInUse = false;
    State().touches = std::move(touches);
}

void Input::SetMouse(Vector2 position, bool leftDown) {
    // Compares with the previous button state, so it must run before that is overwritten below. A
    // button kept down does not count again.
    if (leftDown && !State().mouseLeft) State().keyboardInUse = false;
    State().mouse = position;
    State().mouseLeft = leftDown;
}

bool Input::gamepadInUse() { return State().gamepadInUse; }
// Feeding pad buttons or axes does not raise this flag; whoever feeds them has to set it here.
void Input::SetGamepadInUse(bool inUse) { State().gamepadInUse = inUse; }
bool Input::keyboardInUse() { return State().keyboardInUse; }
void Input::SetKeyboardInUse(bool inUse) { State().keyboardInUse = inUse; }

void Input::Reset() {
    // The warnings already given outlive the reset, so they are not logged again. All else goes at
    // once, eased axes included, and held keys vanish without an up edge.
    auto warned = std::move(State().warned);
    State() = InputState{};
    State().warned = std::move(warned);
}

// Eased axis values and given warnings are left out, as they are not raw input. Because edges are
// written along with held states, a restored frame also answers GetKeyDown and GetKeyUp as the
// recorded one did.
std::string Input::Snapshot() {
    const auto& s = State();
    Json j = Json::object();
    j["k"] = DigitalToJson(s.keys);
    j["p"] = DigitalToJson(s.pad);
    Json axes = Json::object();
    // An axis at 0 can be left out, because PadAxis reads a missing one as 0.
    for (const auto& [name, v] : s.padAxes)
        if (v != 0) axes[name] = v;
    j["a"] = axes;
    Json touches = Json::array();
    for (const Touch& t : s.touches) touches.push_back({t.fingerId, t.position.x, t.position.y, PhaseName(t.phase)});
    j["t"] = touches;
    j["m"] = {s.mouse.x, s.mouse.y, s.mouseLeft};
    j["g"] = s.gamepadInUse;
    // Written only when true; ApplySnapshot takes a missing entry as false.
    if (s.keyboardInUse) j["kb"] = true;
    return j.dump();
}

bool Input::ApplySnapshot(const std::string& snapshot) {
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // which fails the object test below.
    const Json j = Json::parse(snapshot, nullptr, false);
    // Everything is read into a separate state first, so a snapshot that fails halfway leaves the
    // live input untouched.
    InputState next;
    // The object test must come first, since value() throws on anything else. A missing list
    // counts as empty.
    bool ok = j.is_object() && DigitalFromJson(j.value("k", Json::array()), next.keys) &&
              DigitalFromJson(j.value("p", Json::array()), next.pad);
    if (ok && j.contains("a")) {
        ok = j["a"].is_object();
        for (auto it = j["a"].begin(); ok && it != j["a"].end(); ++it) {
            ok = it.value().is_number();
            if (ok) next.padAxes[it.key()] = std::clamp(it.value().get<float>(), -1.0f, 1.0f);
        }
    }
    if (ok && j.contains("t")) {
        ok = j["t"].is_array();
        // The empty array takes the list's place when "t" is no array, so the loop is skipped and
        // ok stays false.
        for (const auto& e : ok ? j["t"] : Json::array()) {
            Touch t;
            // Types are checked before any get, which would throw on a mismatch; the phase comes
            // last because it reads the text just checked.
            ok = e.is_array() && e.size() == 4 && e[0].is_number_integer() && e[1].is_number() && e[2].is_number() &&
                 e[3].is_string() && PhaseFromName(e[3].get<std::string>(), t.phase);
            if (!ok) break;
            t.fingerId = e[0].get<int>();
            t.position = {e[1].get<float>(), e[2].get<float>()};
            next.touches.push_back(t);
        }
    }
    if (ok && j.contains("m")) {
        const Json& m = j["m"];
        ok = m.is_array() && m.size() == 3 && m[0].is_number() && m[1].is_number() && m[2].is_boolean();
        if (ok) {
            next.mouse = {m[0].get<float>(), m[1].get<float>()};
            next.mouseLeft = m[2].get<bool>();
        }
    }
    if (ok && j.contains("g")) {
        ok = j["g"].is_boolean();
        if (ok) next.gamepadInUse = j["g"].get<bool>();
    }
    if (ok && j.contains("kb")) {
        ok = j["kb"].is_boolean();
        if (ok) next.keyboardInUse = j["kb"].get<bool>();
    }
    if (!ok) {
        Log::Error("Input: not an input snapshot: " + snapshot.substr(0, 80));
        return false;
    }
    auto& s = State();
    // The snapshot holds neither of these, so they are carried over from the live state: easing
    // goes on from where it was, and old warnings stay silent. Both must be moved before the state
    // is replaced.
    next.smoothed = std::move(s.smoothed);
    next.warned = std::move(s.warned);
    s = std::move(next);
    return true;
}

} // namespace fq
