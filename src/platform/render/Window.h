// The game window: an SDL window (resizable, high-DPI aware, fullscreen on demand) with a
// renderer whose logical size is 1280x720, letterboxed to any window shape.
#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace fq {

class Renderer;

struct WindowOptions {
    std::string title = "Fetch Quest";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

class Window {
public:
    static constexpr int k_LogicalWidth = 1280;
    static constexpr int k_LogicalHeight = 720;

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window (initialising SDL video if needed). False, with one log line, when no
    /// window can be had; the game can then go on headless.
    bool Open(const WindowOptions& options = {});
    void Close();
    bool isOpen() const { return m_window != nullptr; }

    /// Draws the current frame of the loaded scenes and shows it.
    void DrawFrame();
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!m_fullscreen); }
    bool isFullscreen() const { return m_fullscreen; }
    /// Window events: F11 and Alt+Enter toggle fullscreen. True when the event was used here.
    bool HandleEvent(const SDL_Event& event);

    /// Screen positions for the event system and Input (logical pixels, bottom-left origin)
    /// from SDL's mouse coordinates (already logical: SDL maps them through the logical size)
    /// and touch coordinates (0..1 of the logical area).
    static Vector2 MouseToScreen(int x, int y);
    static Vector2 TouchToScreen(float normalizedX, float normalizedY);
    static Vector2 LogicalSize() { return {static_cast<float>(k_LogicalWidth), static_cast<float>(k_LogicalHeight)}; }

    SDL_Window* sdlWindow() const { return m_window; }
    SDL_Renderer* sdlRenderer() const { return m_sdlRenderer; }
    Renderer* renderer() const { return m_renderer.get(); }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    bool m_fullscreen = false;
    bool m_initedVideo = false;
};

} // namespace fq
