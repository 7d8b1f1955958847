// The windowed run: SDL events into the input model, whole fixed frames paced by real time,
// drawing, focus (audio pause), fullscreen toggles and closing.
#pragma once
#include <cstdint>

#include "app/FirstShownTimer.h"
#include "app/HeadlessRunner.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace fq {

class WindowLoop {
public:
    /// At most this many frames run per loop after a stall; the rest of the lag is dropped.
    static constexpr int k_MaxFramesPerLoop = 4;

    /// `launch`: when the program started, for the log line of each scene's first shown frame.
    explicit WindowLoop(HeadlessRunner& host, FirstShownTimer::Clock::time_point launch = FirstShownTimer::Clock::now());
    ~WindowLoop();

    /// Opens the window, the audio device and the controllers. False (logged) without a window.
    bool Open();
    /// Plays until the window is closed or the game quits.
    void Play();
    /// On (the default): pictures at the display's refresh, each pose blended between the last
    /// two logic frames. Off: one picture per logic frame. The logic frames are the same either way,
    /// and it may change at any time (the settings' switch).
    void SetSmoothMotion(bool on);
    bool smoothMotion() const { return m_smoothMotion; }
    /// Where a picture drawn at `now` lies between the last two logic frames, the next one being due
    /// at `nextFrame`: 0 at the earlier frame, 1 at the newest (drawing runs one step behind).
    static float BlendAt(double now, double nextFrame, double step);
    /// From now on every frame the host runs (scripts, replays) pumps events, draws and waits for
    /// its time, so a scripted run can be watched.
    void Watch();
    void Close();

private:
    /// Handles pending SDL events; false once the window is being closed.
    bool PumpEvents();
    double Now() const;
    /// Seconds between pictures with smooth motion: the display's refresh (60 a second when it is not known).
    double DrawInterval() const;
    /// Draws and presents one picture at `alpha` between the last two logic frames.
    void Draw(float alpha);

    HeadlessRunner& m_host;
    Window m_window;
    SdlInput m_input;
    FirstShownTimer m_shownTimer;
    double m_nextFrame = 0;
    double m_nextDraw = 0;
    double m_drawInterval = 0;   // 0: to be looked up
    bool m_smoothMotion = true;
    bool m_closing = false;
};

} // namespace fq
