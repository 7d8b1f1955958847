// The five rebindable actions' keys, their checks and their text in prefs.json.
#include "platform/input/KeyBindings.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/input/OnScreenButtons.h"
#include "platform/storage/KeyValueStore.h"

namespace fq {

namespace {

using KeyLists = std::array<std::vector<std::string>, KeyBindings::k_Actions.size()>;

// Keeps one list of keys per action and answers which action a key belongs to. Bind,
// ResetToDefaults and FromJson each build a complete new set and hand it to Changed, the one place
// that stores it, raises the generation and lets go of the on-screen buttons. Two rules hold for
// the stored set: names are lower-case, and no key belongs to two actions. Lookups rely on both,
// so a new way of changing keys must check them before it calls Changed. The rows here follow the
// order of KeyAction.
const KeyLists& Defaults() {
    static const KeyLists defaults{{
        {"left", "a"},
        {"right", "d"},
        {"space", "w", "up"},
        {"x", "left ctrl", "right ctrl"},
        {"escape"},
    }};
    return defaults;
}

// The generation lets readers notice a change without comparing lists. It is not saved and starts
// at 0 in each run.
struct State {
    KeyLists keys = Defaults();
    std::uint64_t generation = 0;
};

State& Current() {
    static State state;
    return state;
}

// The enum value is the row number. KeyAction, k_Actions and the rows of the defaults must keep
// the same order, because FromJson also names row `a` through k_Actions[a].
std::size_t Index(KeyAction action) { return static_cast<std::size_t>(action); }

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, and a char from a UTF-8 name can be negative,
    // hence the cast to unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// Text an SDL key name may be: 1..32 bytes, no control characters.
bool IsKeyName(std::string_view key) {
    if (key.empty() || key.size() > KeyBindings::k_MaxKeyNameLength) return false;
    // Bytes from 0x80 up pass, so names with non-ASCII letters are accepted. The length limit
    // counts bytes, not characters.
    return std::none_of(key.begin(), key.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// Expects a name already put through Lower; "F11" as typed would not match.
bool IsReserved(const std::string& lowerKey, KeyAction action) {
    if (lowerKey == "f11") return true;
    return lowerKey == KeyBindings::k_FixedPauseKey && action != KeyAction::Pause;
}

void Changed(KeyLists next) {
    State& s = Current();
    // Setting the same keys again neither raises the generation nor releases held buttons. Order
    // counts in this comparison: {"a", "left"} differs from {"left", "a"}.
    if (s.keys == next) return;
    s.keys = std::move(next);
    ++s.generation;
    // A key held across the change would release a different on-screen button than it pressed.
    OnScreenButtons::ReleaseAll();
}

} // namespace

const std::vector<std::string>& KeyBindings::Keys(KeyAction action) { return Current().keys[Index(action)]; }

const std::vector<std::string>& KeyBindings::DefaultKeys(KeyAction action) { return Defaults()[Index(action)]; }

std::optional<KeyAction> KeyBindings::ActionOf(std::string_view key) {
    const std::string k = Lower(key);
    // No key is in two lists, so the first match is the sole one and the order of the search does
    // not matter.
    for (KeyAction a : k_Actions) {
        const auto& keys = Keys(a);
        if (std::find(keys.begin(), keys.end(), k) != keys.end()) return a;
    }
    return std::nullopt;
}

KeyBindings::Outcome KeyBindings::Bind(KeyAction action, std::string_view key) {
    if (!IsKeyName(key)) return {Result::NotAKey, std::nullopt};
    const std::string k = Lower(key);
    if (IsReserved(k, action)) return {Result::Reserved, std::nullopt};
    // A key the action itself holds is allowed. With the defaults, binding fire to "W" gives Taken
    // with jump as the holder, while binding jump to "W" goes on and leaves jump with {"w"}, which
    // frees space and up for other actions.
    if (const auto holder = ActionOf(k); holder && *holder != action) return {Result::Taken, holder};
    KeyLists next = Current().keys;
    next[Index(action)] = {k};
    Changed(std::move(next));
    return {Result::Bound, std::nullopt};
}

void KeyBindings::ResetToDefaults() { Changed(Defaults()); }

bool KeyBindings::IsDefault() { return Current().keys == Defaults(); }

std::uint64_t KeyBindings::Generation() { return Current().generation; }

Json KeyBindings::ToJson() {
    Json out = Json::object();
    // Each action is written, defaults included, so saved bindings do not shift if the default
    // keys are changed later.
    for (KeyAction a : k_Actions) out[ActionName(a)] = Keys(a);
    return out;
}

bool KeyBindings::FromJson(const Json& bindings, std::string& error) {
    if (!bindings.is_object()) {
        error = "the key bindings are not a JSON object";
        return false;
    }
    // Starts from the defaults, not from the current keys, so the result depends on the JSON
    // alone.
    KeyLists next = Defaults();
    for (auto it = bindings.begin(); it != bindings.end(); ++it) {
        const auto action = ActionNamed(it.key());
        if (!action) continue;   // a later version's action: nothing to bind here
        const Json& list = it.value();
        // The size is checked before duplicates are dropped, so five entries are refused even if
        // two of them are the same key.
        if (!list.is_array() || list.empty() || list.size() > k_MaxKeysPerAction) {
            error = std::string(ActionName(*action)) + " needs a list of 1 to " + std::to_string(k_MaxKeysPerAction) +
                    " key names";
            return false;
        }
        std::vector<std::string> keys;
        for (const Json& key : list) {
            if (!key.is_string() || !IsKeyName(key.get_ref<const std::string&>())) {
                error = std::string(ActionName(*action)) + " has an entry that is not a key name";
                return false;
            }
            const std::string k = Lower(key.get_ref<const std::string&>());
            if (IsReserved(k, *action)) {
                error = std::string(ActionName(*action)) + " may not use the key " + DisplayName(k);
                return false;
            }
            // Compared after lower-casing, so ["W", "w"] becomes the single key "w".
            if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
        }
        next[Index(*action)] = std::move(keys);
    }
    // Runs after all lists are read, because a clash can involve an action the JSON leaves out.
    // {"fire": ["a"]} alone is refused: left keeps its default "a", and the pair a = 0, b = 3
    // finds it in both rows.
    for (std::size_t a = 0; a < next.size(); ++a)
        for (std::size_t b = a + 1; b < next.size(); ++b)
            for (const std::string& k : next[a])
                if (std::find(next[b].begin(), next[b].end(), k) != next[b].end()) {
                    error = "the key " + DisplayName(k) + " is bound to both " + ActionName(k_Actions[a]) + " and " +
                            ActionName(k_Actions[b]);
                    return false;
                }
    Changed(std::move(next));
    return true;
}

void KeyBindings::Load(const KeyValueStore& prefs) {
    if (!prefs.HasKey(k_PrefsKey)) {
        ResetToDefaults();
        return;
    }
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    const Json parsed = Json::parse(prefs.GetString(k_PrefsKey), nullptr, false);
    // Set beforehand for the case where parsing fails and FromJson is not called. When FromJson
    // refuses the bindings, it replaces this text with its own.
    std::string error = "the stored key bindings are not JSON";
    if (parsed.is_discarded() || !FromJson(parsed, error)) {
        Log::Warning("Key bindings: " + error + "; the default keys are used");
        ResetToDefaults();
    }
}

bool KeyBindings::Save(KeyValueStore& prefs) { return prefs.SetString(k_PrefsKey, ToJson().dump()); }

// These words are also the field names in the stored JSON. Changing one makes FromJson skip the
// old entry, and that action falls back to its default keys.
const char* KeyBindings::ActionName(KeyAction action) {
    switch (action) {
    case KeyAction::Left: return "left";
    case KeyAction::Right: return "right";
    case KeyAction::Jump: return "jump";
    case KeyAction::Fire: return "fire";
    case KeyAction::Pause: return "pause";
    }
    return "left";
}

std::optional<KeyAction> KeyBindings::ActionNamed(std::string_view name) {
    for (KeyAction a : k_Actions)
        if (name == ActionName(a)) return a;
    return std::nullopt;
}

std::string KeyBindings::DisplayName(std::string_view key) {
    std::string out = Lower(key);
    bool wordStart = true;
    for (char& c : out) {
        // Capitalises the first letter and each letter after a space: "left ctrl" becomes "Left
        // Ctrl" and "f11" becomes "F11".
        if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    return out;
}

std::string KeyBindings::DisplayKeys(KeyAction action) {
    const auto& keys = Keys(action);
    auto has = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
    std::vector<std::string> shown;
    for (const std::string& k : keys) {
        // Both sides of a modifier read as one key: "Left Ctrl" and "Right Ctrl" are "Ctrl".
        std::string name = k;
        // The space at the end of each side matters: the arrow key "left" does not match "left ",
        // so it keeps its name. The side is dropped only when the opposite key is bound too; "left
        // ctrl" alone stays "Left Ctrl".
        for (const char* side : {"left ", "right "}) {
            const std::string prefix = side;
            const std::string other = prefix == "left " ? "right " : "left ";
            if (k.rfind(prefix, 0) == 0 && has(other + k.substr(prefix.size()))) name = k.substr(prefix.size());
        }
        const std::string display = DisplayName(name);
        // Both halves of a pair give the same text, and this keeps one of them. The default fire
        // keys x, left ctrl and right ctrl are shown as "X, Ctrl".
        if (std::find(shown.begin(), shown.end(), display) == shown.end()) shown.push_back(display);
    }
    std::string out;
    for (const std::string& k : shown) out += (out.empty() ? "" : ", ") + k;
    return out;
}

} // namespace fq
