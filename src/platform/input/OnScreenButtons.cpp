// Routing of keys and pad buttons to the on-screen button objects, counting held sources.
#include "platform/input/OnScreenButtons.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/EventSystem.h"

namespace fq {

namespace {

// Holds an on-screen button down for as long as at least one key, pad button or stick direction
// asks for it. KeyChanged, PadButtonChanged and StickChanged turn their input into a source name
// and a button name, and SourceChanged presses on the first source and releases after the last.
// The map of held buttons and the stick side are shared state, and ReleaseAll empties both
// together.
constexpr float k_StickPress = 0.5f;
// Lower than the press threshold on purpose: the gap between the two is what keeps a stick near
// 0.5 from pressing and releasing over and over.
constexpr float k_StickRelease = 0.3f;

struct Pressed {
    std::set<std::string> sources;
    Ref<GameObject> object;   // what was pressed, so the release reaches the same object
};

// Keyed by button object name. std::less<> allows a lookup by string_view without building a
// string.
std::map<std::string, Pressed, std::less<>>& State() {
    static std::map<std::string, Pressed, std::less<>> state;
    return state;
}

int& StickSide() {
    static int side = 0;   // -1 left, 0 none, 1 right
    return side;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Holding A and then Left gives btn_move_left two sources but one press. Letting go of A leaves
// "key:left", so the button stays down until Left is released too.
void SourceChanged(const std::string& source, std::string_view button, bool down) {
    if (button.empty()) return;
    auto& state = State();
    auto it = state.find(button);
    if (down) {
        if (it == state.end()) it = state.emplace(std::string(button), Pressed{}).first;
        const bool first = it->second.sources.empty();
        // `first` is read before the insert, which would make the set non-empty. A repeated source
        // or a second one stops here.
        if (!it->second.sources.insert(source).second || !first) return;
        if (GameObject* go = Engine::Instance().Find(button)) {
            if (EventSystem::Press(*go)) it->second.object = go->ref();
        }
        return;
    }
    // Unknown buttons, unknown sources and buttons still held by another source change nothing.
    // This also absorbs the key-up that follows a ReleaseAll.
    if (it == state.end() || it->second.sources.erase(source) == 0 || !it->second.sources.empty()) return;
    if (GameObject* go = it->second.object.Get()) EventSystem::Release(*go);
    state.erase(it);
}

} // namespace

std::string_view OnScreenButtons::ForKey(std::string_view key) {
    const auto action = KeyBindings::ActionOf(key);
    if (!action) return {};
    switch (*action) {
    case KeyAction::Left: return "btn_move_left";
    case KeyAction::Right: return "btn_move_right";
    case KeyAction::Jump: return "btn_jump";
    case KeyAction::Fire: return "btn_fire";
    case KeyAction::Pause: return {};
    }
    return {};
}

std::string_view OnScreenButtons::ForPadButton(std::string_view button) {
    const std::string b = Lower(button);
    if (b == "dpleft") return "btn_move_left";
    if (b == "dpright") return "btn_move_right";
    if (b == "a") return "btn_jump";
    if (b == "x" || b == "b") return "btn_fire";
    return {};
}

void OnScreenButtons::KeyChanged(std::string_view key, bool down) {
    // The prefix keeps devices apart: key "x" and pad button "x" both drive btn_fire by default,
    // and without it letting go of one would end the other's hold. The button is looked up again
    // on release, so the bindings must not change while a key is held.
    SourceChanged("key:" + Lower(key), ForKey(key), down);
}

void OnScreenButtons::PadButtonChanged(std::string_view button, bool down) {
    SourceChanged("pad:" + Lower(button), ForPadButton(button), down);
}

void OnScreenButtons::StickChanged(float horizontal) {
    int& side = StickSide();
    int next = side;
    // From rest, 0.6 presses right. At 0.4 the product is still at least 0.3, so right stays down;
    // at 0.2 it is released. A jump from right to -0.6 gives a negative product and goes straight
    // to left.
    if (side == 0) next = horizontal <= -k_StickPress ? -1 : (horizontal >= k_StickPress ? 1 : 0);
    else if (side * horizontal < k_StickRelease) next = horizontal <= -k_StickPress ? -1 : (horizontal >= k_StickPress ? 1 : 0);
    if (next == side) return;
    // The old side is released before the new one is pressed, so the stick does not hold both
    // directions at once.
    if (side != 0) SourceChanged("stick", side < 0 ? "btn_move_left" : "btn_move_right", false);
    side = next;
    if (side != 0) SourceChanged("stick", side < 0 ? "btn_move_left" : "btn_move_right", true);
}

void OnScreenButtons::ReleaseAll() {
    // The map is taken out and cleared before any release is sent, so code that runs during a
    // release finds no buttons held.
    auto state = std::move(State());
    State().clear();
    StickSide() = 0;
    for (auto& [name, pressed] : state)
        if (GameObject* go = pressed.object.Get()) EventSystem::Release(*go);
}

} // namespace fq
