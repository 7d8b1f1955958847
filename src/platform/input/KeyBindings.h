// The keyboard keys of the five actions a player may rebind (left, right, jump, fire, pause):
// their defaults, a rebind that refuses a key another action holds, and the text kept in
// prefs.json. The input model (named axes and buttons) and the on-screen button routing read
// them, so a rebound key drives the dog the same way everywhere.
//
// Key names are SDL key names, kept lower-case ("space", "left ctrl"). Escape always pauses
// and goes back in the menus, and F11 toggles fullscreen: neither can be given to an action
// (Escape stays a pause key whatever the pause action's own key is).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Describe.h"

namespace fq {

class KeyValueStore;

enum class KeyAction { Left, Right, Jump, Fire, Pause };

class KeyBindings {
public:
    static constexpr std::array<KeyAction, 5> k_Actions{KeyAction::Left, KeyAction::Right, KeyAction::Jump,
                                                         KeyAction::Fire, KeyAction::Pause};
    /// The prefs.json entry that holds the bindings (a JSON object of key-name lists).
    static constexpr std::string_view k_PrefsKey = "input.keyBindings";
    /// Pauses (and goes back in menus) whatever the bindings say.
    static constexpr std::string_view k_FixedPauseKey = "escape";
    /// The most keys one action keeps, and the longest key name taken from a file.
    static constexpr std::size_t k_MaxKeysPerAction = 4;
    static constexpr std::size_t k_MaxKeyNameLength = 32;

    enum class Result {
        Bound,      ///< the action now answers to this key alone
        Taken,      ///< another action holds the key; nothing changed
        Reserved,   ///< Escape or F11; nothing changed
        NotAKey,    ///< empty or not a key name; nothing changed
    };
    struct Outcome {
        Result result = Result::NotAKey;
        /// For Taken: the action that holds the key.
        std::optional<KeyAction> holder;
    };

    /// The keys of `action` now, lower-case.
    static const std::vector<std::string>& Keys(KeyAction action);
    static const std::vector<std::string>& DefaultKeys(KeyAction action);
    /// The action one of whose keys is `key` (any case), if any.
    static std::optional<KeyAction> ActionOf(std::string_view key);

    /// Gives `action` the key `key` alone, unless another action holds it or it is reserved.
    static Outcome Bind(KeyAction action, std::string_view key);
    static void ResetToDefaults();
    static bool IsDefault();
    /// Grows by one with every change, so readers can rebuild what they derive from the keys.
    static std::uint64_t Generation();

    /// {"left": ["left", "a"], ...} for every action.
    static Json ToJson();
    /// Takes bindings from JSON: every action named there needs 1..k_MaxKeysPerAction key names
    /// of printable text, none reserved (Escape only on pause), none shared with another action;
    /// an action left out keeps its default. False (nothing changed) with `error` otherwise.
    static bool FromJson(const Json& bindings, std::string& error);
    /// Reads the bindings kept in `prefs`: defaults when there are none, and when they are
    /// unusable (one warning line).
    static void Load(const KeyValueStore& prefs);
    /// Keeps the bindings in `prefs`; false (logged by the store) when it could not be written.
    static bool Save(KeyValueStore& prefs);

    /// "left", "right", "jump", "fire", "pause".
    static const char* ActionName(KeyAction action);
    static std::optional<KeyAction> ActionNamed(std::string_view name);
    /// A key name as players read it: "Left Ctrl", "Space", "A".
    static std::string DisplayName(std::string_view key);
    /// The keys of `action` for a label: "Left, A".
    static std::string DisplayKeys(KeyAction action);
};

} // namespace fq
