// When each enabled animator next has something to do. Animators sleep between the moments their
// picture changes (or an exit time passes), on a timer wheel of game time, and wake early when a
// parameter, their speed or their state changes: an animator costs nothing in the frames between.
// Animators that play the same clip from the same moment at the same rate (a level's coins) share
// one alarm, a cohort: its moment is worked out once and each member only shows the picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
        LeaveCohort(ticket);
        m_wheel.Schedule(due, Alarm{ticket, ++m_tickets[ticket].serial});
    }
    /// WakeAt for a member that only has its next picture to show at `due`: it joins the cohort
    /// of those on the same timeline (clip, start, rate) due at the same moment, or starts one.
    void WakeForPictureAt(Animator& animator, double due);
    /// Forgets when it was to wake: it sleeps until woken.
    void Sleep(Animator& animator);

    /// Updates the animators that were woken and those whose moment has come.
    void RunPass();

    /// Enabled animators, and the updates the last pass made (for tests and benchmarks).
    std::size_t members() const { return m_members; }
    std::size_t updatesInLastPass() const { return m_updatesInLastPass; }
    /// Alarms waiting on the wheel (stale ones included), and cohorts with members.
    std::size_t alarmsWaiting() const { return m_wheel.size(); }
    std::size_t cohorts() const { return m_cohortIndex.size(); }

    AnimatorSchedule(const AnimatorSchedule&) = delete;
    AnimatorSchedule& operator=(const AnimatorSchedule&) = delete;
    ~AnimatorSchedule();

private:
    AnimatorSchedule();
    static AnimatorSchedule& Make();
    static inline AnimatorSchedule* s_instance = nullptr;
    static constexpr std::uint32_t k_None = ~0u;
    /// Set in an alarm's ticket when the alarm is a cohort's (the rest is the cohort's index).
    static constexpr std::uint32_t k_CohortAlarm = 1u << 31;
    struct Ticket {
        Animator* animator = nullptr;
        /// Changes with each new moment to wake, so that a moment set before is passed over.
        std::uint32_t serial = 0;
        std::uint32_t cohort = k_None;
        std::uint32_t cohortSlot = 0;   // its place in the cohort's members
    };
    struct Alarm {
        std::uint32_t ticket;
        std::uint32_t serial;
    };
    /// The timeline members share: the state time is base + (game time - since) * rate.
    struct Timeline {
        const void* clip = nullptr;
        double since = 0;
        float base = 0;
        float rate = 0;
        bool operator==(const Timeline& o) const {
            return clip == o.clip && since == o.since && base == o.base && rate == o.rate;
        }
    };
    struct TimelineHash {
        std::size_t operator()(const Timeline& t) const;
    };
    struct Cohort {
        Timeline timeline;
        std::vector<std::uint32_t> members;   // tickets
        double due = 0;
        std::uint32_t serial = 0;
    };
    void UpdateIfCurrent(const Alarm& alarm);
    void RunCohort(std::uint32_t index);
    void LeaveCohort(std::uint32_t ticket);
    void DissolveCohort(std::uint32_t index);

    std::vector<Ticket> m_tickets;
    std::vector<std::uint32_t> m_freeTickets;
    std::vector<Cohort> m_cohorts;
    std::vector<std::uint32_t> m_freeCohorts;
    std::unordered_map<Timeline, std::uint32_t, TimelineHash> m_cohortIndex;
    std::vector<std::uint32_t> m_soon, m_soonTaking;
    TimerWheel<Alarm> m_wheel;
    std::size_t m_members = 0;
    std::size_t m_updatesInLastPass = 0;
};

} // namespace fq
