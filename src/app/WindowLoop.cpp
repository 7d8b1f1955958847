// The window loop: an accumulator of real time runs whole frames at the fixed step.
#include "app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Display.h"
#include "platform/device/Screen.h"
#include "platform/input/InputEvents.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureCache.h"
#include "platform/storage/KeyValueStore.h"

namespace fq {

namespace {

/// The settings' switches act on the game window and its loop.
class WindowDisplaySwitch : public DisplaySwitch {
public:
    WindowDisplaySwitch(Window& window, WindowLoop& loop) : m_window(window), m_loop(loop) {}
    bool IsFullscreen() const override { return m_window.isFullscreen(); }
    void SetFullscreen(bool fullscreen) override { m_window.SetFullscreen(fullscreen); }
    bool IsSmoothMotion() const override { return m_loop.smoothMotion(); }
    void SetSmoothMotion(bool on) override { m_loop.SetSmoothMotion(on); }

private:
    Window& m_window;
    WindowLoop& m_loop;
};

} // namespace

WindowLoop::WindowLoop(HeadlessRunner& host, FirstShownTimer::Clock::time_point launch)
    : m_host(host), m_shownTimer(launch) {}

WindowLoop::~WindowLoop() { Close(); }

bool WindowLoop::Open() {
    // The first scene's art decodes on the worker thread while the window and its renderer open.
    Renderer::DecodeArtAhead();
    WindowOptions options;
    options.fullscreen = Display::FullscreenPreferred(KeyValueStore::Shared());
    if (!m_window.Open(options)) return false;
    Display::Use(std::make_shared<WindowDisplaySwitch>(m_window, *this));
    InputEvents::SetScreenSize(Window::LogicalSize());
    Screen::Use(std::make_shared<SdlScreenInfo>(m_window.sdlWindow(), m_window.sdlRenderer()));
    AudioBackend::Open();
    m_input.Open();
    m_nextFrame = Now();
    return true;
}

void WindowLoop::Close() {
    m_host.afterFrame = nullptr;
    Display::Use(nullptr);
    m_input.Close();
    AudioBackend::Close();
    TextureCache::StopDecodingAhead();
    Screen::Use(nullptr);
    m_window.Close();
}

double WindowLoop::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool WindowLoop::PumpEvents() {
    SDL_Event e;
    std::vector<Json> events;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            m_closing = true;
            continue;
        }
        // A phone's home button or a call: the system may end the app while it is away, so
        // the game keeps its progress and holds the level (the same for a desktop window
        // minimised or left for another one).
        if (e.type == SDL_APP_WILLENTERBACKGROUND) {
            events.push_back({{"suspend", true}});
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                AudioListener::SetPaused(true);
                events.push_back({{"reset", true}});   // keys let go while away never come up
                events.push_back({{"suspend", true}});
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                events.push_back({{"suspend", true}});
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                AudioListener::SetPaused(false);
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                m_closing = true;
            } else if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                m_drawInterval = 0;   // perhaps another display now: its refresh is looked up again
            }
            continue;
        }
        if (m_window.HandleEvent(e)) {
            // F11 and Alt+Enter: the player's choice from now on, as if made in the settings.
            Display::Remember(m_window.isFullscreen(), KeyValueStore::Shared());
            continue;
        }
        m_input.Translate(e, events);
    }
    for (const Json& event : events) {
        std::string error;
        if (!m_host.ApplyInput(event, error)) Log::Warning("Input event dropped: " + error);
    }
    return !m_closing;
}

void WindowLoop::SetSmoothMotion(bool on) {
    if (on == m_smoothMotion) return;
    m_smoothMotion = on;
    // Off: the next pictures show where everything is; on: blending starts after the next two steps.
    if (Renderer* renderer = m_window.renderer()) renderer->motion().Clear();
    m_nextDraw = Now();
    Log::Info(std::string("Smooth motion ") + (on ? "on: pictures at the display's rate" : "off: one picture per game step"));
}

float WindowLoop::BlendAt(double now, double nextFrame, double step) {
    if (!(step > 0)) return 1;
    const double alpha = 1 + (now - nextFrame) / step;
    return static_cast<float>(std::clamp(alpha, 0.0, 1.0));
}

double WindowLoop::DrawInterval() const {
    SDL_DisplayMode mode{};
    int hz = 0;
    if (m_window.sdlWindow() && SDL_GetWindowDisplayMode(m_window.sdlWindow(), &mode) == 0) hz = mode.refresh_rate;
    // Unknown or odd refresh rates (a virtual screen says 0): 60 pictures a second.
    if (hz < 30 || hz > 360) hz = 60;
    return 1.0 / hz;
}

void WindowLoop::Draw(float alpha) {
    if (Renderer* renderer = m_window.renderer()) renderer->motion().SetAlpha(alpha);
    m_window.DrawFrame();
    m_shownTimer.AfterDraw();
}

void WindowLoop::Play() {
    m_nextFrame = Now();
    m_nextDraw = m_nextFrame;
    while (PumpEvents() && !Engine::Instance().QuitRequested()) {
        const double step = Time::FrameStep();
        const double now = Now();
        int frames = 0;
        while (now >= m_nextFrame && frames < k_MaxFramesPerLoop) {
            m_shownTimer.BeforeFrame();
            m_host.RunFrame();
            m_shownTimer.AfterFrame();
            m_input.BeginFrame();
            // The poses as this frame left them: what the pictures until the next one blend towards.
            if (Renderer* renderer = m_window.renderer()) {
                if (m_smoothMotion) renderer->motion().Record();
                else renderer->motion().Clear();
            }
            m_nextFrame += step;
            ++frames;
            if (Engine::Instance().QuitRequested()) break;
        }
        if (now - m_nextFrame > step * k_MaxFramesPerLoop) m_nextFrame = now;   // a long stall: skip ahead
        if (!m_smoothMotion) {
            if (frames > 0) Draw(1);
            else SDL_Delay(1);
            continue;
        }
        // A picture per refresh: with vsync the present waits for it, without it the loop does.
        if (m_drawInterval <= 0) m_drawInterval = DrawInterval();
        const double interval = m_drawInterval;
        const double drawNow = Now();
        if (drawNow >= m_nextDraw) {
            Draw(BlendAt(drawNow, m_nextFrame, step));
            m_nextDraw += interval;
            if (m_nextDraw < drawNow) m_nextDraw = drawNow + interval;   // late: no burst to catch up
            continue;
        }
        const double wait = std::min(m_nextDraw, m_nextFrame) - drawNow;
        if (wait > 0.0015) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
}

void WindowLoop::Watch() {
    m_nextFrame = Now();
    m_shownTimer.BeforeFrame();
    m_host.afterFrame = [this] {
        m_shownTimer.AfterFrame();
        m_input.BeginFrame();
        if (!PumpEvents()) Engine::Instance().Quit();
        m_window.DrawFrame();
        m_shownTimer.AfterDraw();
        m_nextFrame += Time::FrameStep();
        const double wait = m_nextFrame - Now();
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
        else if (wait < -0.25) m_nextFrame = Now();
        m_shownTimer.BeforeFrame();
    };
}

} // namespace fq
