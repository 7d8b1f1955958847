// The screen's density and the fingers on it, for UI that must feel the same size on every
// device (the drag threshold in inches).
#pragma once
#include <memory>

struct SDL_Window;
struct SDL_Renderer;

namespace fq {

/// Where the density comes from: the window on a desktop, a fixed value in tests and headless runs.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    /// Dots per inch of the pixels pointer positions are measured in; 0 when unknown.
    virtual float Dpi() const = 0;
};

class Screen {
public:
    /// Dots per inch of the pixels that pointer positions and the event system count in (the
    /// logical 1280x720 in a window); 0 when the screen does not say (headless runs).
    static float dpi();
    /// Touches down now: fingers that began, moved or stayed (the pressed mouse counts as one).
    static int touchCount();
    /// Puts a density source in place (the window loop, tests); nullptr: unknown (0).
    static void Use(std::shared_ptr<ScreenInfo> info);
};

/// A density a test or a port sets.
class FixedScreenInfo : public ScreenInfo {
public:
    explicit FixedScreenInfo(float dotsPerInch) : dotsPerInch(dotsPerInch) {}
    float dotsPerInch;
    float Dpi() const override { return dotsPerInch; }
};

/// The window's display: SDL_GetDisplayDPI of the display the window is on (the first display
/// when that one does not say), scaled from the display's pixels to the game's logical pixels.
class SdlScreenInfo : public ScreenInfo {
public:
    SdlScreenInfo(SDL_Window* window, SDL_Renderer* renderer) : m_window(window), m_renderer(renderer) {}
    float Dpi() const override;

private:
    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
};

} // namespace fq
