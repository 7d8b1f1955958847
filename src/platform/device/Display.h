// The game window's settings on a desktop, kept in prefs.json: fullscreen or a window, and smooth
// motion (pictures at the display's rate, drawn between the game's steps) or one picture per step.
// The window loop puts a switch in place that applies them to the window; headless runs and tests
// have none, and then only the choices are kept.
#pragma once
#include <memory>
#include <string_view>

#include "platform/storage/AppPaths.h"

namespace fq {

class KeyValueStore;

/// What applies the settings: the game window, or a test's double.
class DisplaySwitch {
public:
    virtual ~DisplaySwitch() = default;
    virtual bool IsFullscreen() const = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool IsSmoothMotion() const = 0;
    virtual void SetSmoothMotion(bool on) = 0;
};

class Display {
public:
    /// The prefs.json entries: "true" or "false".
    static constexpr std::string_view k_FullscreenPrefsKey = "display.fullscreen";
    static constexpr std::string_view k_SmoothMotionPrefsKey = "display.smoothMotion";

    /// The choice kept in `prefs` (a window when there is none or it is unreadable).
    static bool FullscreenPreferred(const KeyValueStore& prefs);
    /// Applies the choice to the switch in place (if any) and keeps it in `prefs`; false when
    /// it could not be kept (logged by the store).
    static bool SetFullscreen(bool fullscreen, KeyValueStore& prefs);
    /// Keeps a change the window made itself (F11, Alt+Enter) as the player's choice.
    static bool Remember(bool fullscreen, KeyValueStore& prefs);
    /// The switch's state; without a switch, what `prefs` holds.
    static bool IsFullscreen(const KeyValueStore& prefs);

    /// The smooth motion kept in `prefs`; without a readable choice, on for a desktop and off for
    /// a handheld (whose battery a second picture per step would cost).
    static bool SmoothMotionPreferred(const KeyValueStore& prefs, DeviceKind device = AppPaths::Device());
    /// Applies it to the switch in place (if any) and keeps it in `prefs` (false when it could
    /// not be kept, logged by the store).
    static bool SetSmoothMotion(bool on, KeyValueStore& prefs);
    /// The switch's state (which a command line may have set for one run); without a switch,
    /// what `prefs` holds.
    static bool IsSmoothMotion(const KeyValueStore& prefs);

    /// Puts a switch in place; nullptr: none.
    static void Use(std::shared_ptr<DisplaySwitch> displaySwitch);
};

/// A switch that only remembers the state (tests).
class RecordingDisplaySwitch : public DisplaySwitch {
public:
    bool fullscreen = false;
    bool smoothMotion = true;
    int changes = 0;
    bool IsFullscreen() const override { return fullscreen; }
    void SetFullscreen(bool on) override {
        fullscreen = on;
        ++changes;
    }
    bool IsSmoothMotion() const override { return smoothMotion; }
    void SetSmoothMotion(bool on) override {
        smoothMotion = on;
        ++changes;
    }
};

} // namespace fq
