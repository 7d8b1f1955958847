// Work handed to the game's main loop: outside services (ads, analytics) report through here, so
// game code only ever hears of them between two frames' hooks, never on another thread.
#pragma once
#include <cstddef>
#include <functional>

namespace fq {

/// Every frame begins by running the work that is due (Engine::Step). Work posted while the queue
/// runs waits for the next frame, so a notice that posts another can never stall a frame.
/// Delays count unscaled time (Time::unscaledTime), so they run on while the game clock is held.
class MainLoopQueue {
public:
    using Work = std::function<void()>;

    /// Runs `work` at the start of the next frame. Any thread may call it.
    static void Post(Work work);
    /// Runs `work` at the start of the first frame at least `unscaledSeconds` after this call.
    /// Main loop only (it reads the clock); work of equal due time runs in the order it was posted.
    static void PostAfter(double unscaledSeconds, Work work);
    /// Runs the work that is due now, in order (the frame loop calls this). Returns how many ran.
    static std::size_t RunDue();
    /// Work waiting, due or not.
    static std::size_t PendingCount();
    /// Drops all waiting work without running it (a fresh engine).
    static void Clear();
};

} // namespace fq
