// The settings popup's switches beside the volumes, kept in prefs.json (never in the save
// record): fullscreen, smooth motion and the on-screen controls (automatic, always, never) on a
// desktop, and on every device whether play statistics are written at all.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Text;

class DesktopSettings : public Component {
public:
    /// Labels of the switches: "On"/"Off", "On"/"Off", "Auto"/"Always"/"Never", "On"/"Off".
    Ref<Text> fullscreenText;
    Ref<Text> smoothMotionText;
    Ref<Text> controlsText;
    Ref<Text> statisticsText;
    /// The rows that only a desktop has (fullscreen, smooth motion, on-screen controls): hidden
    /// on a handheld.
    Ref<GameObject> desktopOnly;

    void Describe(Describer& d) override;
    void OnEnable() override;
    /// F11 or Alt+Enter while the popup is open: the fullscreen label follows.
    void OnFrame() override;

    void ToggleFullscreen();
    /// Pictures at the display's rate between the game's steps, or one picture per step.
    void ToggleSmoothMotion();
    /// Auto, then always, then never, then auto again.
    void NextControlsMode();
    void ToggleStatistics();
    /// Writes the labels from the settings as they are now.
    void Refresh();

private:
    bool m_shownFullscreen = false;
};

} // namespace fq
