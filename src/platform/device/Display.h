// Fullscreen or a window on a desktop: the player's choice, kept in prefs.json, and the switch
// that applies it to the game's window (the window loop puts one in place; headless runs and
// tests have none, and then only the choice is kept).
#pragma once
#include <memory>
#include <string_view>

namespace fq {

class KeyValueStore;

/// What turns fullscreen on and off: the game window, or a test's double.
class FullscreenSwitch {
public:
    virtual ~FullscreenSwitch() = default;
    virtual bool IsFullscreen() const = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
};

class Display {
public:
    /// The prefs.json entry: "true" or "false".
    static constexpr std::string_view k_FullscreenPrefsKey = "display.fullscreen";

    /// The choice kept in `prefs` (a window when there is none or it is unreadable).
    static bool FullscreenPreferred(const KeyValueStore& prefs);
    /// Applies the choice to the switch in place (if any) and keeps it in `prefs`; false when
    /// it could not be kept (logged by the store).
    static bool SetFullscreen(bool fullscreen, KeyValueStore& prefs);
    /// Keeps a change the window made itself (F11, Alt+Enter) as the player's choice.
    static bool Remember(bool fullscreen, KeyValueStore& prefs);
    /// The switch's state; without a switch, what `prefs` holds.
    static bool IsFullscreen(const KeyValueStore& prefs);
    /// Puts a switch in place; nullptr: none.
    static void Use(std::shared_ptr<FullscreenSwitch> fullscreenSwitch);
};

/// A switch that only remembers the state (tests).
class RecordingFullscreenSwitch : public FullscreenSwitch {
public:
    bool fullscreen = false;
    int changes = 0;
    bool IsFullscreen() const override { return fullscreen; }
    void SetFullscreen(bool on) override {
        fullscreen = on;
        ++changes;
    }
};

} // namespace fq
