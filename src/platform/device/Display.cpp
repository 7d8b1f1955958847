/*
 * Keeps two on/off window choices as the texts "true" and "false" and passes them on to the switch
 * in place, if there is one. The setters act on the switch first and then return the store's
 * result alone; the state getters ask the switch and fall back to the store. The switch is shared
 * through a function-local static that starts out empty.
 */
#include "platform/device/Display.h"

#include "platform/storage/KeyValueStore.h"

namespace fq {

namespace {

std::shared_ptr<DisplaySwitch>& Installed() {
    static std::shared_ptr<DisplaySwitch> installed;
    return installed;
}

const char* Text(bool on) { return on ? "true" : "false"; }

} // namespace

bool Display::FullscreenPreferred(const KeyValueStore& prefs) {
    return prefs.GetString(k_FullscreenPrefsKey, "false") == "true";
}

bool Display::SetFullscreen(bool fullscreen, KeyValueStore& prefs) {
    // A switch already in the wanted state is not called again, but the choice is stored either
    // way.
    if (const auto& s = Installed(); s && s->IsFullscreen() != fullscreen) s->SetFullscreen(fullscreen);
    return Remember(fullscreen, prefs);
}

bool Display::Remember(bool fullscreen, KeyValueStore& prefs) {
    return prefs.SetString(k_FullscreenPrefsKey, Text(fullscreen));
}

bool Display::IsFullscreen(const KeyValueStore& prefs) {
    if (const auto& s = Installed()) return s->IsFullscreen();
    return FullscreenPreferred(prefs);
}

bool Display::SmoothMotionPreferred(const KeyValueStore& prefs, DeviceKind device) {
    const std::string kept = prefs.GetString(k_SmoothMotionPrefsKey, "");
    // A missing entry or another text, such as "yes", falls through to the device's default.
    if (kept == "true" || kept == "false") return kept == "true";
    return device == DeviceKind::Desktop;
}

bool Display::SetSmoothMotion(bool on, KeyValueStore& prefs) {
    if (const auto& s = Installed(); s && s->IsSmoothMotion() != on) s->SetSmoothMotion(on);
    return prefs.SetString(k_SmoothMotionPrefsKey, Text(on));
}

bool Display::IsSmoothMotion(const KeyValueStore& prefs) {
    if (const auto& s = Installed()) return s->IsSmoothMotion();
    return SmoothMotionPreferred(prefs);
}

void Display::Use(std::shared_ptr<DisplaySwitch> displaySwitch) { Installed() = std::move(displaySwitch); }

} // namespace fq
