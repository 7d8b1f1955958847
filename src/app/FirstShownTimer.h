// How long the window takes to show a scene: after launch, and after the start of the frame that
// made it the active scene (for a level held on its loading screen, the frame that released it).
#pragma once
#include <chrono>
#include <string>

namespace fq {

class Scene;

/// One info line each time a newly active scene is first drawn, for example
/// "Scene World_1 first shown 88 ms after launch, 9 ms after its activation began".
class FirstShownTimer {
public:
    using Clock = std::chrono::steady_clock;
    explicit FirstShownTimer(Clock::time_point launch) : m_launch(launch) {}

    /// A frame starts: its start time and the scene active before it.
    void BeforeFrame();
    /// The frame ran: a scene that became active in it is timed from the frame's start.
    void AfterFrame();
    /// A frame was drawn: a scene not shown yet is reported.
    void AfterDraw();

    /// The text of the report (milliseconds).
    static std::string Describe(const std::string& scene, double sinceLaunchMs, double sinceActivationMs);

private:
    Clock::time_point m_launch;
    Clock::time_point m_frameStart{};
    Clock::time_point m_activationStart{};
    const Scene* m_activeBefore = nullptr;
    const Scene* m_shown = nullptr;
    std::string m_shownName;
};

} // namespace fq
