// The SDL window and its renderer: accelerated when possible, software otherwise; logical size
// 1280x720 so the game and its UI lay out for one screen and SDL letterboxes the rest.
#include "platform/render/Window.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Widgets.h"

namespace fq {

namespace {

/// A software renderer draws into the window's surface, which SDL shows by default through an
/// OpenGL texture; where there is no GPU that GL is itself a software rasterizer, and showing a
/// 1280x720 frame through it cost more than drawing the frame. The window's own framebuffer (X11
/// shared memory) shows it for a copy. A setting the player made (the environment) wins.
void PresentSoftwareFramesDirectly() {
    if (!SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

/// Whether the machine may have a GPU. On Linux every GPU driver has a node in /dev/dri; without
/// one OpenGL can only be a software rasterizer, and loading it (about 70 MB) buys nothing.
bool HasGraphicsDevice() {
#ifdef __linux__
    std::error_code error;
    return std::filesystem::exists("/dev/dri", error) || error;
#else
    return true;
#endif
}

/// An OpenGL renderer whose driver rasterizes on the CPU (Mesa's llvmpipe, softpipe, swrast): SDL's
/// own software renderer, fed pre-scaled copies of the art, draws the same picture for a fraction
/// of its time. (SDL_RENDER_DRIVER, when set, chooses the renderer instead.)
bool DrawsThroughASoftwareRasterizer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int k_GlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(k_GlRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (SDL_strstr(name, soft)) return true;
    return false;
}

} // namespace

Window::Window() = default;
Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options) {
    if (m_window) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("No window: ") + SDL_GetError());
            return false;
        }
        m_initedVideo = true;
    }
    // The 2x art is scaled down: linear filtering keeps it smooth.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
    if (!m_window) {
        Log::Error(std::string("No window: ") + SDL_GetError());
        Close();
        return false;
    }
    m_fullscreen = options.fullscreen;
    bool software = false;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) PresentSoftwareFramesDirectly();
    if (driver || HasGraphicsDevice()) {
        m_sdlRenderer = SDL_CreateRenderer(m_window, -1,
                                           SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    } else {
        Log::Info("No graphics device: the game draws in software");
    }
    if (m_sdlRenderer && !driver && DrawsThroughASoftwareRasterizer(m_sdlRenderer)) {
        Log::Info("The window's OpenGL is a software rasterizer: the game draws in software instead");
        SDL_DestroyRenderer(m_sdlRenderer);
        m_sdlRenderer = nullptr;
    }
    if (!m_sdlRenderer) {
        PresentSoftwareFramesDirectly();
        m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    if (!m_sdlRenderer) {
        Log::Error(std::string("No renderer for the window: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) software = true;
    SDL_RenderSetLogicalSize(m_sdlRenderer, k_LogicalWidth, k_LogicalHeight);
    m_renderer = std::make_unique<Renderer>(m_sdlRenderer, software);
    Camera::aspect = static_cast<float>(k_LogicalWidth) / static_cast<float>(k_LogicalHeight);
    Canvas::SetScreenSize(LogicalSize());
    return true;
}

void Window::Close() {
    m_renderer.reset();
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    m_sdlRenderer = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_initedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_initedVideo = false;
}

void Window::DrawFrame() {
    if (!m_renderer) return;
    // The letterbox bars.
    SDL_SetRenderDrawColor(m_sdlRenderer, 0, 0, 0, 255);
    SDL_RenderClear(m_sdlRenderer);
    m_renderer->DrawFrame();
    SDL_RenderPresent(m_sdlRenderer);
}

void Window::SetFullscreen(bool fullscreen) {
    if (!m_window) return;
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Fullscreen could not change: ") + SDL_GetError());
        return;
    }
    m_fullscreen = fullscreen;
}

bool Window::HandleEvent(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    const SDL_Keycode key = e.key.keysym.sym;
    if (key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
        ToggleFullscreen();
        return true;
    }
    return false;
}

Vector2 Window::MouseToScreen(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(k_LogicalHeight - y)};
}

Vector2 Window::TouchToScreen(float nx, float ny) {
    return {nx * k_LogicalWidth, (1 - ny) * k_LogicalHeight};
}

} // namespace fq
