// FirstShownTimer: compares the active scene around frames and draws.
#include "app/FirstShownTimer.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace fq {

namespace {
double Ms(FirstShownTimer::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
} // namespace

void FirstShownTimer::BeforeFrame() {
    m_frameStart = Clock::now();
    m_activeBefore = Engine::Instance().ActiveScene();
}

void FirstShownTimer::AfterFrame() {
    if (Engine::Instance().ActiveScene() != m_activeBefore) m_activationStart = m_frameStart;
}

void FirstShownTimer::AfterDraw() {
    const Scene* active = Engine::Instance().ActiveScene();
    if (!active) return;
    // A scene reloaded in place may come back at the same address: the name tells them apart
    // only when it changes, which is enough for the scene flow this reports on.
    if (active == m_shown && active->name() == m_shownName) return;
    m_shown = active;
    m_shownName = active->name();
    const Clock::time_point now = Clock::now();
    const Clock::time_point activated = m_activationStart == Clock::time_point{} ? m_launch : m_activationStart;
    Log::Info(Describe(m_shownName, Ms(now - m_launch), Ms(now - activated)));
}

std::string FirstShownTimer::Describe(const std::string& scene, double sinceLaunchMs, double sinceActivationMs) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " first shown %.0f ms after launch, %.1f ms after its activation began",
                  sinceLaunchMs, sinceActivationMs);
    return "Scene " + scene + numbers;
}

} // namespace fq
