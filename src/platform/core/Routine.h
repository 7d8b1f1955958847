// Routines: C++20 coroutines that wait for game time, real time, the next frame or a condition.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace fq {

using RoutineId = std::uint64_t;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Until } kind = Kind::None;
    double seconds = 0;                 // for the two time kinds: how long, counted from the suspension
    std::function<bool()> condition;    // for Until
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    Handle m_handle{};
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (frozen while the time scale is 0).
inline WaitAwaiter Seconds(double seconds) { return {{RoutineWait::Kind::GameSeconds, seconds, {}}}; }
/// Waits `seconds` of real (unscaled) time.
inline WaitAwaiter RealSeconds(double seconds) { return {{RoutineWait::Kind::RealSeconds, seconds, {}}}; }
/// Waits until the next frame.
inline WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, {}}}; }
/// Waits until `condition` returns true (checked once a frame).
inline WaitAwaiter Until(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Until, 0, std::move(condition)}};
}

} // namespace fq
