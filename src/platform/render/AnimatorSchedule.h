// When each enabled animator next has something to do. Animators sleep between the moments their
// picture changes (or an exit time passes), on a timer wheel of game time, and wake early when a
// parameter, their speed or their state changes: an animator costs nothing in the frames between.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/TimerWheel.h"

namespace fq {

class Animator;

class AnimatorSchedule {
public:
    /// The schedule; the first call makes the engine run its pass once a frame, right after the
    /// frame hooks.
    static AnimatorSchedule& Instance() { return s_instance ? *s_instance : Make(); }
    /// False once the schedule is gone (the program is ending).
    static bool Alive();

    /// An animator joins when enabled and leaves when disabled.
    void Join(Animator& animator);
    void Leave(Animator& animator);
    /// Updates the animator in the coming pass: this frame's, or the next frame's once this one's
    /// has run.
    void WakeSoon(Animator& animator);
    /// Updates it in the first pass at or after game time `due`, instead of any earlier moment
    /// set before.
    void WakeAt(Animator& animator, double due);
    /// WakeAt for an animator that is a member (its ticket is `ticket`).
    void WakeMemberAt(std::uint32_t ticket, double due) {
        m_wheel.Schedule(due, Alarm{ticket, ++m_tickets[ticket].serial});
    }
    /// Forgets when it was to wake: it sleeps until woken.
    void Sleep(Animator& animator);

    /// Updates the animators that were woken and those whose moment has come.
    void RunPass();

    /// Enabled animators, and the updates the last pass made (for tests and benchmarks).
    std::size_t members() const { return m_members; }
    std::size_t updatesInLastPass() const { return m_updatesInLastPass; }

    AnimatorSchedule(const AnimatorSchedule&) = delete;
    AnimatorSchedule& operator=(const AnimatorSchedule&) = delete;
    ~AnimatorSchedule();

private:
    AnimatorSchedule();
    static AnimatorSchedule& Make();
    static inline AnimatorSchedule* s_instance = nullptr;
    struct Ticket {
        Animator* animator = nullptr;
        /// Changes with each new moment to wake, so that a moment set before is passed over.
        std::uint32_t serial = 0;
    };
    struct Alarm {
        std::uint32_t ticket;
        std::uint32_t serial;
    };
    void UpdateIfCurrent(const Alarm& alarm);

    std::vector<Ticket> m_tickets;
    std::vector<std::uint32_t> m_freeTickets;
    std::vector<std::uint32_t> m_soon, m_soonTaking;
    TimerWheel<Alarm> m_wheel;
    std::size_t m_members = 0;
    std::size_t m_updatesInLastPass = 0;
};

} // namespace fq
