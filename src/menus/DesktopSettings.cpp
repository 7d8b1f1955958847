/*
 * Shows and changes four preferences: fullscreen, smooth motion, on-screen controls and play
 * statistics. No setting is held here: each click handler reads the current value, hands the new
 * one to the part that owns it together with the shared key-value store, then calls Refresh, which
 * reads everything back into the labels. The one remembered value is the fullscreen state last
 * shown, which OnFrame compares with the real one to notice changes made elsewhere.
 */
#include "menus/DesktopSettings.h"

#include "platform/analytics/LocalAnalytics.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/device/Display.h"
#include "platform/input/OnScreenControls.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(DesktopSettings);

namespace {

const char* OnOff(bool on) { return on ? "On" : "Off"; }

const char* ControlsLabel(OnScreenControlsMode mode) {
    switch (mode) {
    case OnScreenControlsMode::Auto: return "Auto";
    case OnScreenControlsMode::Always: return "Always";
    case OnScreenControlsMode::Never: return "Never";
    }
    // Reached only by a value outside the three modes; the switch has no default, so compilers can
    // warn when a new mode lacks a label.
    return "Auto";
}

void Show(const Ref<Text>& label, const char* text) {
    if (Text* t = label.Get()) t->text = text;
}

} // namespace

void DesktopSettings::Describe(Describer& d) {
    d.Field("fullscreenText", fullscreenText);
    d.Field("smoothMotionText", smoothMotionText);
    d.Field("controlsText", controlsText);
    d.Field("statisticsText", statisticsText);
    d.Field("desktopOnly", desktopOnly);
    d.Call("ToggleFullscreen", &DesktopSettings::ToggleFullscreen);
    d.Call("ToggleSmoothMotion", &DesktopSettings::ToggleSmoothMotion);
    d.Call("NextControlsMode", &DesktopSettings::NextControlsMode);
    d.Call("ToggleStatistics", &DesktopSettings::ToggleStatistics);
    d.Call("Refresh", &DesktopSettings::Refresh);
}

// Runs at each opening, so the rows and labels are brought up to date even if settings changed
// while the popup was closed.
void DesktopSettings::OnEnable() {
    if (GameObject* rows = desktopOnly.Get()) rows->SetActive(AppPaths::Device() == DeviceKind::Desktop);
    Refresh();
}

// Polls each frame but rewrites the labels only on a difference. Refresh stores the new state, so
// one change causes one rewrite.
void DesktopSettings::OnFrame() {
    if (Display::IsFullscreen(KeyValueStore::Shared()) != m_shownFullscreen) Refresh();
}

void DesktopSettings::Refresh() {
    const KeyValueStore& prefs = KeyValueStore::Shared();
    // Kept in step with the label below: both come from this single read. If it were not updated
    // here, OnFrame would refresh on every frame after a change.
    m_shownFullscreen = Display::IsFullscreen(prefs);
    Show(fullscreenText, OnOff(m_shownFullscreen));
    Show(smoothMotionText, OnOff(Display::IsSmoothMotion(prefs)));
    Show(controlsText, ControlsLabel(OnScreenControls::Mode()));
    Show(statisticsText, OnOff(LocalAnalytics::KeepStatisticsPreferred(prefs)));
}

// The label is written from a fresh read after the change and not from the value asked for, so it
// shows what Display reports.
void DesktopSettings::ToggleFullscreen() {
    KeyValueStore& prefs = KeyValueStore::Shared();
    Display::SetFullscreen(!Display::IsFullscreen(prefs), prefs);
    Refresh();
}

void DesktopSettings::ToggleSmoothMotion() {
    KeyValueStore& prefs = KeyValueStore::Shared();
    Display::SetSmoothMotion(!Display::IsSmoothMotion(prefs), prefs);
    Refresh();
}

// Steps from the mode in force, not from the label. Anything other than Auto or Always, which
// means Never, wraps round to Auto.
void DesktopSettings::NextControlsMode() {
    const OnScreenControlsMode next = OnScreenControls::Mode() == OnScreenControlsMode::Auto     ? OnScreenControlsMode::Always
                                      : OnScreenControls::Mode() == OnScreenControlsMode::Always ? OnScreenControlsMode::Never
                                                                                                 : OnScreenControlsMode::Auto;
    OnScreenControls::SetMode(next);
    // Save is given no mode, so it has to follow SetMode; the other way round the previous choice
    // would be stored.
    OnScreenControls::Save(KeyValueStore::Shared());
    Refresh();
}

void DesktopSettings::ToggleStatistics() {
    KeyValueStore& prefs = KeyValueStore::Shared();
    // Worked out once, before the change, so the setting and the log line agree. Asking again
    // after SetKeepStatistics and negating would give the opposite.
    const bool keep = !LocalAnalytics::KeepStatisticsPreferred(prefs);
    LocalAnalytics::SetKeepStatistics(keep, prefs);
    // The std::string is needed: two plain C strings cannot be joined with +.
    Log::Info(std::string("Play statistics are ") + (keep ? "kept" : "no longer written"));
    Refresh();
}

} // namespace fq
