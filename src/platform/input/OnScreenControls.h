// Whether the level's on-screen controls show on a desktop: the player's choice (automatic,
// always, never), kept in prefs.json. On a handheld device they always follow the automatic
// rule, since touch is the only way to play there without a pad.
#pragma once
#include <optional>
#include <string_view>

#include "platform/core/Describe.h"
#include "platform/storage/AppPaths.h"

namespace fq {

class KeyValueStore;

enum class OnScreenControlsMode {
    Auto,     ///< shown, but hidden while a gamepad or the keyboard drives the dog
    Always,   ///< shown whatever drives the dog
    Never,    ///< hidden (keys and pads still press them)
};

class OnScreenControls {
public:
    /// The prefs.json entry: "auto", "always" or "never".
    static constexpr std::string_view k_PrefsKey = "controls.onScreen";

    /// The player's choice now (Auto until Load or Set says otherwise).
    static OnScreenControlsMode Mode();
    static void SetMode(OnScreenControlsMode mode);
    /// Reads the choice kept in `prefs` (Auto when there is none; one warning for a bad value).
    static void Load(const KeyValueStore& prefs);
    static bool Save(KeyValueStore& prefs);

    /// Whether the controls show now, for the choice and the device, and what drives the dog.
    static bool Shown(OnScreenControlsMode mode, DeviceKind device, bool gamepadInUse, bool keyboardInUse);
    /// The same with the current choice, the device and the input model.
    static bool ShownNow();
    /// Whether a finger or the mouse can press them now: while shown, and also while hidden only
    /// because keys drive the dog (a tap where a button sits means that button, and brings the
    /// controls back); never while a gamepad drives the dog or the choice is never.
    static bool TappableNow();

    static const char* Name(OnScreenControlsMode mode);
    static std::optional<OnScreenControlsMode> Named(std::string_view name);
};

} // namespace fq

FQ_ENUM_NAMES(fq::OnScreenControlsMode, "Auto", "Always", "Never");
