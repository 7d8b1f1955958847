// The on-screen controls' desktop setting and the rule that decides whether they show.
#include "platform/input/OnScreenControls.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"

namespace fq {

namespace {

// Holds the player's choice for the on-screen controls and works out from it whether they show and
// whether they can be tapped. Load, SetMode and Save move the choice between this variable and the
// prefs. ShownNow and TappableNow pass it with the device and the input state to Shown, which
// holds the rule itself and depends on its arguments alone.
OnScreenControlsMode& Current() {
    static OnScreenControlsMode mode = OnScreenControlsMode::Auto;
    return mode;
}

} // namespace

OnScreenControlsMode OnScreenControls::Mode() { return Current(); }

void OnScreenControls::SetMode(OnScreenControlsMode mode) { Current() = mode; }

void OnScreenControls::Load(const KeyValueStore& prefs) {
    // Set first so that both a missing entry and an unknown one end at Auto, not at an earlier
    // choice.
    Current() = OnScreenControlsMode::Auto;
    if (!prefs.HasKey(k_PrefsKey)) return;
    const std::string stored = prefs.GetString(k_PrefsKey);
    if (const auto mode = Named(stored)) Current() = *mode;
    else Log::Warning("On-screen controls: the stored choice '" + stored.substr(0, 40) + "' is unknown; auto is used");
}

bool OnScreenControls::Save(KeyValueStore& prefs) { return prefs.SetString(k_PrefsKey, Name(Current())); }

bool OnScreenControls::Shown(OnScreenControlsMode mode, DeviceKind device, bool gamepadInUse, bool keyboardInUse) {
    // Overrides both Always and Never, so a stored Never cannot hide the controls on a handheld.
    if (device == DeviceKind::Handheld) mode = OnScreenControlsMode::Auto;
    switch (mode) {
    case OnScreenControlsMode::Always: return true;
    case OnScreenControlsMode::Never: return false;
    case OnScreenControlsMode::Auto: break;
    }
    return !gamepadInUse && !keyboardInUse;
}

bool OnScreenControls::ShownNow() {
    return Shown(Current(), AppPaths::Device(), Input::gamepadInUse(), Input::keyboardInUse());
}

bool OnScreenControls::TappableNow() {
    // Passing false for the keyboard is the sole difference from ShownNow. On a desktop with Auto,
    // keys in use and no pad, ShownNow is false and this is true.
    return Shown(Current(), AppPaths::Device(), Input::gamepadInUse(), false);
}

// This text is what Save stores and Named reads back, so changing a word makes older stored
// choices unknown.
const char* OnScreenControls::Name(OnScreenControlsMode mode) {
    switch (mode) {
    case OnScreenControlsMode::Auto: return "auto";
    case OnScreenControlsMode::Always: return "always";
    case OnScreenControlsMode::Never: return "never";
    }
    return "auto";
}

std::optional<OnScreenControlsMode> OnScreenControls::Named(std::string_view name) {
    for (auto mode : {OnScreenControlsMode::Auto, OnScreenControlsMode::Always, OnScreenControlsMode::Never})
        if (name == Name(mode)) return mode;
    return std::nullopt;
}

} // namespace fq
