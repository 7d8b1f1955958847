// The animators' wheel of wake-up moments and the list of those woken by a change.
#include "platform/render/AnimatorSchedule.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Animator.h"

namespace fq {

namespace {
bool g_alive = false;
} // namespace

AnimatorSchedule& AnimatorSchedule::Make() {
    static AnimatorSchedule schedule;
    return schedule;
}

bool AnimatorSchedule::Alive() { return g_alive; }

AnimatorSchedule::AnimatorSchedule() {
    g_alive = true;
    s_instance = this;
    Engine::Instance().AddFrameSystem([] {
        if (g_alive) Instance().RunPass();
    });
}

AnimatorSchedule::~AnimatorSchedule() {
    g_alive = false;
    s_instance = nullptr;
}

void AnimatorSchedule::Join(Animator& animator) {
    if (animator.m_ticket != ~0u) return;
    std::uint32_t ticket;
    if (!m_freeTickets.empty()) {
        ticket = m_freeTickets.back();
        m_freeTickets.pop_back();
    } else {
        ticket = static_cast<std::uint32_t>(m_tickets.size());
        m_tickets.emplace_back();
    }
    m_tickets[ticket].animator = &animator;
    ++m_tickets[ticket].serial;
    animator.m_ticket = ticket;
    animator.m_wakeSoon = false;
    ++m_members;
}

void AnimatorSchedule::Leave(Animator& animator) {
    const std::uint32_t ticket = animator.m_ticket;
    if (ticket == ~0u) return;
    LeaveCohort(ticket);
    // Its alarms and its place in the woken list are passed over from now on.
    m_tickets[ticket].animator = nullptr;
    ++m_tickets[ticket].serial;
    m_freeTickets.push_back(ticket);
    animator.m_ticket = ~0u;
    animator.m_wakeSoon = false;
    --m_members;
}

void AnimatorSchedule::WakeSoon(Animator& animator) {
    if (animator.m_ticket == ~0u || animator.m_wakeSoon) return;
    // A change: it looks at itself in the pass, and picks its next moment on its own.
    LeaveCohort(animator.m_ticket);
    animator.m_wakeSoon = true;
    m_soon.push_back(animator.m_ticket);
}

void AnimatorSchedule::WakeAt(Animator& animator, double due) {
    if (animator.m_ticket == ~0u) return;
    WakeMemberAt(animator.m_ticket, due);
}

void AnimatorSchedule::Sleep(Animator& animator) {
    if (animator.m_ticket == ~0u) return;
    LeaveCohort(animator.m_ticket);
    ++m_tickets[animator.m_ticket].serial;
}

std::size_t AnimatorSchedule::TimelineHash::operator()(const Timeline& t) const {
    std::size_t h = std::hash<const void*>()(t.clip);
    for (const std::size_t part : {std::hash<double>()(t.since), std::hash<float>()(t.base), std::hash<float>()(t.rate)})
        h = h * 0x9E3779B97F4A7C15ull ^ part;
    return h;
}

void AnimatorSchedule::WakeForPictureAt(Animator& animator, double due) {
    const std::uint32_t ticket = animator.m_ticket;
    if (ticket == ~0u) return;
    const Timeline timeline{animator.m_clip.get(), animator.m_stateSince, animator.m_stateBase, animator.m_rate};
    Ticket& t = m_tickets[ticket];
    if (t.cohort != k_None) {
        const Cohort& mine = m_cohorts[t.cohort];
        if (mine.timeline == timeline && mine.due == due) return;   // already waiting for that moment
        LeaveCohort(ticket);
    }
    ++t.serial;   // an alarm of its own set before is passed over
    std::uint32_t index;
    if (auto it = m_cohortIndex.find(timeline); it != m_cohortIndex.end()) {
        index = it->second;
        // The same timeline but another moment (a member that has not yet shown the cohort's
        // last picture): an alarm of its own, as without cohorts.
        if (m_cohorts[index].due != due) {
            m_wheel.Schedule(due, Alarm{ticket, t.serial});
            return;
        }
    } else {
        if (!m_freeCohorts.empty()) {
            index = m_freeCohorts.back();
            m_freeCohorts.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_cohorts.size());
            m_cohorts.emplace_back();
        }
        Cohort& c = m_cohorts[index];
        c.timeline = timeline;
        c.due = due;
        c.members.clear();
        m_cohortIndex.emplace(timeline, index);
        m_wheel.Schedule(due, Alarm{k_CohortAlarm | index, ++c.serial});
    }
    Cohort& c = m_cohorts[index];
    t.cohort = index;
    t.cohortSlot = static_cast<std::uint32_t>(c.members.size());
    c.members.push_back(ticket);
}

void AnimatorSchedule::LeaveCohort(std::uint32_t ticket) {
    Ticket& t = m_tickets[ticket];
    if (t.cohort == k_None) return;
    Cohort& c = m_cohorts[t.cohort];
    const std::uint32_t last = c.members.back();
    c.members[t.cohortSlot] = last;
    m_tickets[last].cohortSlot = t.cohortSlot;
    c.members.pop_back();
    const std::uint32_t index = t.cohort;
    t.cohort = k_None;
    if (c.members.empty()) DissolveCohort(index);
}

void AnimatorSchedule::DissolveCohort(std::uint32_t index) {
    Cohort& c = m_cohorts[index];
    for (const std::uint32_t member : c.members) m_tickets[member].cohort = k_None;
    c.members.clear();
    ++c.serial;   // its alarm is passed over
    m_cohortIndex.erase(c.timeline);
    m_freeCohorts.push_back(index);
}

void AnimatorSchedule::RunCohort(std::uint32_t index) {
    Cohort& c = m_cohorts[index];
    // Members share the timeline and the clip: the picture and the next moment are the first's.
    int frame = 0;
    double next = -1;
    const bool again = m_tickets[c.members.front()].animator->CohortPicture(frame, next);
    for (const std::uint32_t member : c.members) {
        ++m_updatesInLastPass;
        m_tickets[member].animator->ShowCohortPicture(frame);
    }
    if (!again) {
        DissolveCohort(index);   // the clip stops: every member sleeps until woken by a change
        return;
    }
    c.due = next;
    m_wheel.Schedule(next, Alarm{k_CohortAlarm | index, ++c.serial});
}

void AnimatorSchedule::UpdateIfCurrent(const Alarm& alarm) {
    if (alarm.ticket & k_CohortAlarm) {
        const std::uint32_t index = alarm.ticket & ~k_CohortAlarm;
        if (m_cohorts[index].serial == alarm.serial && !m_cohorts[index].members.empty()) RunCohort(index);
        return;
    }
    const Ticket& t = m_tickets[alarm.ticket];
    if (!t.animator || t.serial != alarm.serial) return;
    ++m_updatesInLastPass;
    t.animator->Advance();
}

void AnimatorSchedule::RunPass() {
    m_updatesInLastPass = 0;
    // Woken by a change first: each once, however many changes it had. Wakes asked for during the
    // pass (a transition fired) wait for the next one.
    m_soonTaking.swap(m_soon);
    for (const std::uint32_t ticket : m_soonTaking) {
        Animator* a = m_tickets[ticket].animator;
        if (!a || !a->m_wakeSoon) continue;
        a->m_wakeSoon = false;
        ++m_updatesInLastPass;
        a->Update();
    }
    m_soonTaking.clear();
    m_wheel.TakeDue(Time::time(), [this](const Alarm& alarm) { UpdateIfCurrent(alarm); });
}

} // namespace fq
