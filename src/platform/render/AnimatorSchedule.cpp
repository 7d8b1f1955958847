// The animators' wheel of wake-up moments and the list of those woken by a change.
#include "platform/render/AnimatorSchedule.h"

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
    animator.m_wakeSoon = true;
    m_soon.push_back(animator.m_ticket);
}

void AnimatorSchedule::WakeAt(Animator& animator, double due) {
    if (animator.m_ticket == ~0u) return;
    Ticket& t = m_tickets[animator.m_ticket];
    m_wheel.Schedule(due, Alarm{animator.m_ticket, ++t.serial});
}

void AnimatorSchedule::Sleep(Animator& animator) {
    if (animator.m_ticket != ~0u) ++m_tickets[animator.m_ticket].serial;
}

void AnimatorSchedule::UpdateIfCurrent(const Alarm& alarm) {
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
