#include "platform/device/Display.h"

#include "platform/storage/KeyValueStore.h"

namespace fq {

namespace {

std::shared_ptr<FullscreenSwitch>& Installed() {
    static std::shared_ptr<FullscreenSwitch> installed;
    return installed;
}

const char* Text(bool on) { return on ? "true" : "false"; }

} // namespace

bool Display::FullscreenPreferred(const KeyValueStore& prefs) {
    return prefs.GetString(k_FullscreenPrefsKey, "false") == "true";
}

bool Display::SetFullscreen(bool fullscreen, KeyValueStore& prefs) {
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

void Display::Use(std::shared_ptr<FullscreenSwitch> fullscreenSwitch) { Installed() = std::move(fullscreenSwitch); }

} // namespace fq
